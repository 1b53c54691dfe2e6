#ifndef KELVARI_STORE_INDEX_RECORD_H_
#define KELVARI_STORE_INDEX_RECORD_H_

// The case index record: one fixed 468-byte record of Vantel.IDX per case, and
// the first 468 bytes of a case exchange file.
//
// Layout (integers little-endian; text fields are code page 936 bytes,
// zero-filled to the right, a text that fills its field has no terminating
// zero, and a field's value is its bytes up to the first zero byte):
//
//   offset width  field
//        0     6  tag, the bytes "Vantel"
//        6    32  Gregorian time text
//       38    40  lunar date and pillar text
//       78    24  asker
//      102    24  interpreter
//      126    24  category text
//      150   255  subject
//      405     9  GuaCode: 1 length byte (0..8), then 8 bytes
//      414     8  hexagram name
//      422     6  moving flags, top line first, 1 = moving
//      428     4  signed byte offset of the text in Vantel.DAT
//      432     4  signed byte length of the text
//      436     1  category index (255: typed by hand)
//      437     1  reserved, 0
//      438     8  casting method text
//      446     1  kind: 0 six-line case, 1 Qi Men case
//      447     4  ju prefix (first four bytes of the ju name), or zeros
//      451    17  reserved, zero
//
// Two representations: `CaseIndexRecord` is the decoded value that the editor
// assembles and that readers look at; `DAray` holds the 468 bytes themselves,
// which is what the store, the tree and the exchange file keep, because bytes
// after a field's first zero and the reserved bytes must travel unchanged
// (an exported record is the stored record byte for byte, and the tree tells
// categories apart by all 24 bytes of their field).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvari::store {

inline constexpr size_t kRecordSize = 468;

// Offsets and widths of the fields.
namespace field {
inline constexpr size_t kTagOffset = 0, kTagWidth = 6;
inline constexpr size_t kGregorianOffset = 6, kGregorianWidth = 32;
inline constexpr size_t kLunarOffset = 38, kLunarWidth = 40;
inline constexpr size_t kAskerOffset = 78, kAskerWidth = 24;
inline constexpr size_t kInterpreterOffset = 102, kInterpreterWidth = 24;
inline constexpr size_t kCategoryOffset = 126, kCategoryWidth = 24;
inline constexpr size_t kSubjectOffset = 150, kSubjectWidth = 255;
inline constexpr size_t kGuaCodeOffset = 405, kGuaCodeWidth = 9;  // length byte + 8
inline constexpr size_t kGuaCodeMaxLength = 8;
inline constexpr size_t kGuaNameOffset = 414, kGuaNameWidth = 8;
inline constexpr size_t kMovingOffset = 422, kMovingWidth = 6;
inline constexpr size_t kTextOffsetOffset = 428;
inline constexpr size_t kTextLengthOffset = 432;
inline constexpr size_t kCategoryIndexOffset = 436;
inline constexpr size_t kReserved1Offset = 437;
inline constexpr size_t kMethodOffset = 438, kMethodWidth = 8;
inline constexpr size_t kKindOffset = 446;
inline constexpr size_t kJuOffset = 447, kJuWidth = 4;
inline constexpr size_t kReserved2Offset = 451, kReserved2Width = 17;
}  // namespace field

static_assert(field::kReserved2Offset + field::kReserved2Width == kRecordSize);

// The tag every record carries; written, but not tested when the index is read.
inline constexpr std::string_view kRecordTag = "Vantel";

inline constexpr uint8_t kKindSixLine = 0;
inline constexpr uint8_t kKindQimen = 1;
inline constexpr uint8_t kNoCategoryIndex = 255;

// A decoded record. Text fields are code page 936 bytes. Encoding cuts each
// text to its field's width without splitting a double-byte character.
struct CaseIndexRecord {
  std::string tag = std::string(kRecordTag);
  std::string gregorian_time;
  std::string lunar_time;
  std::string asker;
  std::string interpreter;
  std::string category;
  std::string subject;
  std::string gua_code;  // at most 8 characters
  std::string gua_name;
  std::array<uint8_t, 6> moving_flags{};  // top line first
  int32_t text_offset = 0;
  int32_t text_length = 0;
  uint8_t category_index = 0;
  std::string method;
  uint8_t kind = kKindSixLine;
  std::string ju_prefix;  // empty: four zero bytes

  bool operator==(const CaseIndexRecord&) const = default;
};

// The 468 bytes of one record, in memory.
class DAray {
 public:
  using Bytes = std::array<char, kRecordSize>;

  // All zero (no tag).
  DAray() : bytes_{} {}
  // The encoding of `record`: every text cut to its width, the rest zero.
  explicit DAray(const CaseIndexRecord& record);
  // Exactly the given bytes; `bytes` must hold kRecordSize bytes.
  static DAray FromBytes(std::string_view bytes);

  const Bytes& bytes() const { return bytes_; }
  std::string_view view() const { return {bytes_.data(), bytes_.size()}; }

  // Every field decoded (texts up to their first zero byte).
  CaseIndexRecord Decode() const;

  bool HasTag() const { return view().substr(field::kTagOffset, field::kTagWidth) == kRecordTag; }
  int32_t text_offset() const;
  int32_t text_length() const;
  void set_text_offset(int32_t offset);
  void set_text_length(int32_t length);
  uint8_t kind() const { return static_cast<uint8_t>(bytes_[field::kKindOffset]); }

  // The raw bytes of a field (all of its width), e.g. the 24 category bytes.
  std::string_view RawField(size_t offset, size_t width) const {
    return view().substr(offset, width);
  }
  // A text field's value: its bytes up to the first zero byte.
  std::string Text(size_t offset, size_t width) const;

  bool operator==(const DAray&) const = default;
  // Equal in every byte but the text's offset: the same case after edits
  // or deletes before it moved its text.
  bool SameCaseAs(const DAray& other) const {
    const std::string_view a = view(), b = other.view();
    constexpr size_t at = field::kTextOffsetOffset, width = 4;
    return a.substr(0, at) == b.substr(0, at) && a.substr(at + width) == b.substr(at + width);
  }

 private:
  Bytes bytes_;
};

}  // namespace kelvari::store

#endif  // KELVARI_STORE_INDEX_RECORD_H_
