#ifndef KELVARI_STORE_UNDO_JOURNAL_H_
#define KELVARI_STORE_UNDO_JOURNAL_H_

// The undo journal of a replace or delete that changes the store files in
// place. Before the first byte of Vantel.IDX or Vantel.DAT is written, the
// journal (written to Vantel.JNL, where an append keeps its intent record)
// holds the old bytes of every range the operation is going to write and the
// old file sizes; an interrupted operation is undone by writing them back.
// Only what changes is kept: the edited record (or, for a delete, every
// record from it on, since they all move down) and, when a text's length
// changes, the old offset fields of the later records, 4 bytes each.
//
// The journal begins with a head that describes every range and carries the
// checksum of its old bytes; the head and a copy of it are written, in one
// write, before any of the old bytes. So whatever happens to the rest of the journal, a head that
// verifies tells whether the store files still are as they were before the
// operation (their sizes and the checksums of those ranges): a journal torn
// before the store was touched is then told from one damaged afterwards, and
// each range's old bytes in the journal can be checked on their own.
//
// Layout (integers little-endian):
//   head, 48 + 40 * S bytes:
//      0  4  magic "KVU2"
//      4  4  S, the number of ranges (at most kUndoMaxSections)
//      8  8  index size before
//     16  8  content size before
//     24  8  index size after
//     32  8  content size after
//     40     S range descriptors of 40 bytes:
//              0  1  file: 0 the index, 1 the content file
//              1  1  form: 0 bytes (the old bytes at `position`),
//                          1 fields (`count` old 4-byte fields, the i-th at
//                            position + i * stride)
//              2  6  zero
//              8  8  position
//             16  8  count: bytes (form 0) or fields (form 1)
//             24  8  stride (form 1; zero otherwise)
//             32  8  checksum of the range's old bytes (the fields one
//                    after the other for form 1), which its payload holds
//   40+40S   8  checksum of the head's bytes before it
//   a copy of the head, byte for byte (used when the first does not verify)
//   payloads: each range's old bytes in the order of the descriptors
//   trailer, 16 bytes:
//      0  8  the journal's whole size, trailer included
//      8  8  checksum of every byte before it (UndoChecksum)
// Earlier versions wrote "KVU1" journals (a 48-byte header with the sizes,
// each range's head before its payload, the same trailer); a whole one is
// still undone.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/env.h"

namespace kelvari::store {

inline constexpr std::string_view kUndoMagic = "KVU2";
inline constexpr std::string_view kUndoMagicV1 = "KVU1";
inline constexpr size_t kUndoMaxSections = 16;

enum class JournalFile : uint8_t { kIndex = 0, kContent = 1 };

struct UndoSizes {
  int64_t index_before = 0;
  int64_t content_before = 0;
  int64_t index_after = 0;
  int64_t content_after = 0;

  bool operator==(const UndoSizes&) const = default;
};

// Tells a torn, stale or damaged journal from a whole one. Taken a word at a
// time, so that a journal of some hundred megabytes costs little next to
// writing it; fed in pieces of any size.
class UndoChecksum {
 public:
  void Add(std::string_view bytes);
  uint64_t Value() const;

 private:
  static constexpr uint64_t kPrime = 0x100000001b3ull;
  void Mix(uint64_t word);

  uint64_t h_ = 0xcbf29ce484222325ull;
  char word_[8] = {};
  size_t pending_ = 0;
};

// One range of a store file that an operation writes.
struct UndoSection {
  JournalFile file = JournalFile::kIndex;
  bool fields = false;  // form 1
  uint64_t position = 0;
  uint64_t count = 0;
  uint64_t stride = 0;
  uint64_t checksum = 0;  // of the old bytes (not known in an earlier version's journal)

  // The payload's size in the journal, and where the range ends in its file.
  uint64_t PayloadSize() const { return fields ? count * 4 : count; }
  uint64_t End() const { return fields ? position + (count - 1) * stride + 4 : position + count; }
};

// Writes a journal into `out` (empty): the ranges are named first, then
// Write reads their old bytes from the store files as they are now, puts the
// head and then the old bytes into the journal. The caller flushes `out`.
class UndoJournalWriter {
 public:
  UndoJournalWriter(File& out, const UndoSizes& sizes) : out_(out), sizes_(sizes) {}

  void AddBytes(JournalFile file, uint64_t position, uint64_t count);
  // The 4-byte fields at position + i * stride, i < count (count > 0).
  void AddFields(JournalFile file, uint64_t position, uint64_t stride, uint64_t count);
  // Returns where in the journal each range's old bytes begin, in the order
  // the ranges were added, so that the operation can copy them from there.
  std::vector<uint64_t> Write(File& index, File& content);

 private:
  File& out_;
  UndoSizes sizes_;
  std::vector<UndoSection> sections_;
};

// What a journal holds, read through to its end.
struct UndoJournalState {
  // The head: nothing when it does not verify (torn or damaged), or the
  // bytes are no journal at all.
  std::optional<UndoSizes> sizes;
  std::vector<UndoSection> sections;
  // Per range: its old bytes are all there and match the head's checksum.
  std::vector<bool> intact;
  std::vector<uint64_t> payload_at;
  // Head, every payload and the trailer verify.
  bool whole = false;
  // An earlier version's journal (no range checksums).
  bool earlier_version = false;
};
UndoJournalState ReadUndoJournal(File& journal);

// The sizes a journal records, when it is whole and intact; nothing for a
// torn, damaged or foreign one.
std::optional<UndoSizes> VerifyUndoJournal(File& journal);

// Whether the journal ends inside its own head, every byte of it agreeing
// with a head for store files of these sizes (nothing: missing): what a
// process that died while writing the head leaves. The store files are
// touched only once the whole journal is on the disk, so they were not.
bool IsTornHead(File& journal, std::optional<uint64_t> index_size,
                std::optional<uint64_t> content_size);

// Whether the bytes of `section` in `file` are its old bytes (the checksum
// matches). False when the range does not lie in the file.
bool SectionUnchanged(const UndoSection& section, File& file);

// Whether the store files, `index` and `content` (nullptr: missing), are as
// they were before the operation: the recorded sizes and the checksums of
// every range. False for a journal without range checksums.
bool StoreUnchanged(const UndoJournalState& state, File* index, File* content);

// Whether undoing can apply to files of these sizes: each is between its
// size before and after (what the operation can have left), each range lies
// inside its file's old size, and a file is grown back only over bytes the
// journal holds, so that no journal can make a file larger than its own old
// bytes allow.
bool UndoFits(const UndoJournalState& state, uint64_t index_size, uint64_t content_size);

// Writes the old bytes of every range back into `index` and `content` and
// cuts or extends both to their old sizes; the caller flushes them. Only for
// a whole journal that fits (UndoFits). Safe to repeat: an undo that was
// itself interrupted is done again from the start.
void ApplyUndoJournal(File& journal, File& index, File& content);

// Writes back the ranges that are intact (`state.intact`) and, for a file
// whose every range was written back or is unchanged, its old size. Returns
// per range whether it now holds its old bytes. For a damaged journal whose
// head verified.
std::vector<bool> ApplyIntactRanges(File& journal, const UndoJournalState& state, File& index,
                                    File& content);

}  // namespace kelvari::store

#endif  // KELVARI_STORE_UNDO_JOURNAL_H_
