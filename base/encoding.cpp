#include "base/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "base/gbk.h"

namespace kelvari::encoding {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts one piece; false when the input holds a sequence that cannot
  // be converted. `consumed` tells how far the input was read.
  bool Run(std::string_view in, std::string& out, size_t& consumed) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buf[4096];
    bool ok = true;
    while (src_left > 0) {
      char* dst = buf;
      size_t dst_left = sizeof(buf);
      size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buf, sizeof(buf) - dst_left);
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        ok = false;
        break;
      }
    }
    consumed = in.size() - src_left;
    return ok;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter conv("UTF-8", "CP936");
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  while (!gbk.empty()) {
    size_t consumed = 0;
    if (conv.Run(gbk, out, consumed)) break;
    out += "\xEF\xBF\xBD";
    size_t skip = 1;
    if (consumed + 1 < gbk.size() && gbk::IsLeadByte(static_cast<unsigned char>(gbk[consumed]))) {
      skip = 2;
    }
    gbk.remove_prefix(std::min(gbk.size(), consumed + skip));
  }
  return out;
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  thread_local Converter conv("CP936", "UTF-8");
  std::string out;
  size_t consumed = 0;
  if (!conv.Run(utf8, out, consumed)) return std::nullopt;
  return out;
}

std::string Gbk(std::string_view utf8) {
  auto r = Utf8ToGbk(utf8);
  if (!r) throw std::invalid_argument("text not representable in code page 936");
  return *r;
}

}  // namespace kelvari::encoding
