#include "store/intent_file.h"

#include "base/le_codec.h"

namespace kelvari::store {
namespace {

constexpr size_t kChecksumOffset = 40;

uint32_t Fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

void Put64(std::string& out, size_t at, int64_t v) {
  auto u = static_cast<uint64_t>(v);
  EncodeFixed32(out.data() + at, static_cast<uint32_t>(u & 0xFFFFFFFFu));
  EncodeFixed32(out.data() + at + 4, static_cast<uint32_t>(u >> 32));
}

int64_t Get64(std::string_view in, size_t at) {
  uint64_t lo = DecodeFixed32(in.data() + at);
  uint64_t hi = DecodeFixed32(in.data() + at + 4);
  return static_cast<int64_t>(lo | (hi << 32));
}

}  // namespace

std::string EncodeIntent(const Intent& intent) {
  std::string out(kIntentSize, '\0');
  out.replace(0, kIntentMagic.size(), kIntentMagic);
  out[4] = static_cast<char>(intent.kind);
  Put64(out, 8, intent.index_before);
  Put64(out, 16, intent.content_before);
  Put64(out, 24, intent.index_after);
  Put64(out, 32, intent.content_after);
  EncodeFixed32(out.data() + kChecksumOffset,
                Fnv1a(std::string_view(out).substr(0, kChecksumOffset)));
  return out;
}

std::optional<Intent> DecodeIntent(std::string_view in) {
  if (in.size() != kIntentSize || in.substr(0, kIntentMagic.size()) != kIntentMagic)
    return std::nullopt;
  if (DecodeFixed32(in.data() + kChecksumOffset) != Fnv1a(in.substr(0, kChecksumOffset))) {
    return std::nullopt;
  }
  auto kind = static_cast<uint8_t>(in[4]);
  if (kind != static_cast<uint8_t>(IntentKind::kAppend) &&
      kind != static_cast<uint8_t>(IntentKind::kRewrite)) {
    return std::nullopt;
  }
  Intent i;
  i.kind = static_cast<IntentKind>(kind);
  i.index_before = Get64(in, 8);
  i.content_before = Get64(in, 16);
  i.index_after = Get64(in, 24);
  i.content_after = Get64(in, 32);
  return i;
}

}  // namespace kelvari::store
