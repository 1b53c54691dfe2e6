#include "store/index_record.h"

#include <cassert>
#include <cstring>

#include "base/gbk.h"
#include "base/le_codec.h"

namespace kelvari::store {
namespace {

void PutText(DAray::Bytes& b, size_t offset, size_t width, std::string_view text) {
  const size_t n = gbk::FitPrefix(text, width);
  std::memcpy(b.data() + offset, text.data(), n);
}

}  // namespace

DAray::DAray(const CaseIndexRecord& r) : bytes_{} {
  using namespace field;
  PutText(bytes_, kTagOffset, kTagWidth, r.tag);
  PutText(bytes_, kGregorianOffset, kGregorianWidth, r.gregorian_time);
  PutText(bytes_, kLunarOffset, kLunarWidth, r.lunar_time);
  PutText(bytes_, kAskerOffset, kAskerWidth, r.asker);
  PutText(bytes_, kInterpreterOffset, kInterpreterWidth, r.interpreter);
  PutText(bytes_, kCategoryOffset, kCategoryWidth, r.category);
  PutText(bytes_, kSubjectOffset, kSubjectWidth, r.subject);
  const size_t code_len = gbk::FitPrefix(r.gua_code, kGuaCodeMaxLength);
  bytes_[kGuaCodeOffset] = static_cast<char>(code_len);
  std::memcpy(bytes_.data() + kGuaCodeOffset + 1, r.gua_code.data(), code_len);
  PutText(bytes_, kGuaNameOffset, kGuaNameWidth, r.gua_name);
  for (size_t i = 0; i < kMovingWidth; ++i) {
    bytes_[kMovingOffset + i] = static_cast<char>(r.moving_flags[i]);
  }
  set_text_offset(r.text_offset);
  set_text_length(r.text_length);
  bytes_[kCategoryIndexOffset] = static_cast<char>(r.category_index);
  PutText(bytes_, kMethodOffset, kMethodWidth, r.method);
  bytes_[kKindOffset] = static_cast<char>(r.kind);
  PutText(bytes_, kJuOffset, kJuWidth, r.ju_prefix);
}

DAray DAray::FromBytes(std::string_view bytes) {
  assert(bytes.size() == kRecordSize);
  DAray d;
  std::memcpy(d.bytes_.data(), bytes.data(), kRecordSize);
  return d;
}

std::string DAray::Text(size_t offset, size_t width) const {
  return std::string(gbk::UpToZero(view().substr(offset, width)));
}

int32_t DAray::text_offset() const {
  return static_cast<int32_t>(DecodeFixed32(bytes_.data() + field::kTextOffsetOffset));
}

int32_t DAray::text_length() const {
  return static_cast<int32_t>(DecodeFixed32(bytes_.data() + field::kTextLengthOffset));
}

void DAray::set_text_offset(int32_t offset) {
  EncodeFixed32(bytes_.data() + field::kTextOffsetOffset, static_cast<uint32_t>(offset));
}

void DAray::set_text_length(int32_t length) {
  EncodeFixed32(bytes_.data() + field::kTextLengthOffset, static_cast<uint32_t>(length));
}

CaseIndexRecord DAray::Decode() const {
  using namespace field;
  CaseIndexRecord r;
  r.tag = Text(kTagOffset, kTagWidth);
  r.gregorian_time = Text(kGregorianOffset, kGregorianWidth);
  r.lunar_time = Text(kLunarOffset, kLunarWidth);
  r.asker = Text(kAskerOffset, kAskerWidth);
  r.interpreter = Text(kInterpreterOffset, kInterpreterWidth);
  r.category = Text(kCategoryOffset, kCategoryWidth);
  r.subject = Text(kSubjectOffset, kSubjectWidth);
  // A damaged length byte above 8 still yields the 8 bytes that exist.
  size_t code_len = static_cast<unsigned char>(bytes_[kGuaCodeOffset]);
  if (code_len > kGuaCodeMaxLength) code_len = kGuaCodeMaxLength;
  r.gua_code.assign(bytes_.data() + kGuaCodeOffset + 1, code_len);
  r.gua_name = Text(kGuaNameOffset, kGuaNameWidth);
  for (size_t i = 0; i < kMovingWidth; ++i) {
    r.moving_flags[i] = static_cast<uint8_t>(bytes_[kMovingOffset + i]);
  }
  r.text_offset = text_offset();
  r.text_length = text_length();
  r.category_index = static_cast<uint8_t>(bytes_[kCategoryIndexOffset]);
  r.method = Text(kMethodOffset, kMethodWidth);
  r.kind = kind();
  r.ju_prefix = Text(kJuOffset, kJuWidth);
  return r;
}

}  // namespace kelvari::store
