#ifndef KELVARI_STORE_INTENT_FILE_H_
#define KELVARI_STORE_INTENT_FILE_H_

// The store's intent file (Vantel.JNL): a small record written beside the
// index and content files while an operation changes them, saying what the
// operation is and the file sizes before and after it, so that the next
// opening of the store can finish or undo an operation that was interrupted.
//
// Layout (48 bytes, integers little-endian):
//    0  4  magic "KVJ1"
//    4  1  kind: 1 append, 2 rewrite (replace or delete)
//    5  3  zero
//    8  8  index size before (-1: the file did not exist)
//   16  8  content size before (-1: the file did not exist)
//   24  8  index size after
//   32  8  content size after
//   40  4  FNV-1a checksum of bytes 0..39
//   44  4  zero
// A file of any other size, magic or checksum is a torn write of the intent
// itself: the operation never reached the store files. A file beginning with
// the undo journal's magic is an in-place replace or delete's journal
// (undo_journal.h). The rewrite kind comes only from earlier versions, whose
// replace and delete wrote whole copies; it is still completed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvari::store {

enum class IntentKind : uint8_t { kAppend = 1, kRewrite = 2 };

struct Intent {
  IntentKind kind = IntentKind::kAppend;
  int64_t index_before = -1;
  int64_t content_before = -1;
  int64_t index_after = 0;
  int64_t content_after = 0;

  bool operator==(const Intent&) const = default;
};

inline constexpr size_t kIntentSize = 48;
inline constexpr std::string_view kIntentMagic = "KVJ1";

std::string EncodeIntent(const Intent& intent);
// Nothing when the bytes are not a whole, intact intent record.
std::optional<Intent> DecodeIntent(std::string_view bytes);

}  // namespace kelvari::store

#endif  // KELVARI_STORE_INTENT_FILE_H_
