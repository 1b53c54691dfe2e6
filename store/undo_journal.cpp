#include "store/undo_journal.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <string>

#include "base/io_error.h"
#include "base/le_codec.h"
#include "store/file_ops.h"

namespace kelvari::store {
namespace {

constexpr size_t kFixedHeadSize = 40;
constexpr size_t kDescriptorSize = 40;
constexpr size_t kTrailerSize = 16;
// The earlier version's layout.
constexpr size_t kV1HeaderSize = 48;
constexpr size_t kV1SectionHeadSize = 32;
// Runs of this many bytes are read and written at a time (fields: as many
// records as fit).
constexpr size_t kRun = size_t{1} << 20;

void Put64(char* dst, uint64_t v) {
  EncodeFixed32(dst, static_cast<uint32_t>(v & 0xFFFFFFFFu));
  EncodeFixed32(dst + 4, static_cast<uint32_t>(v >> 32));
}

uint64_t Get64(const char* src) {
  return static_cast<uint64_t>(DecodeFixed32(src)) |
         (static_cast<uint64_t>(DecodeFixed32(src + 4)) << 32);
}

size_t HeadSize(size_t sections) { return kFixedHeadSize + sections * kDescriptorSize + 8; }

// How many fields `stride` apart one run of at most kRun bytes holds.
uint64_t FieldsPerRun(uint64_t stride) {
  return std::max<uint64_t>(1, kRun / std::max<uint64_t>(stride, 4));
}

[[noreturn]] void Short(const char* what) {
  throw IoError(std::string(what) + " became shorter while the undo journal was read or written");
}

// Whether the range is well formed and its end fits in 64 bits.
bool Sane(const UndoSection& s) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  if (!s.fields) return s.count <= kMax - s.position;
  if (s.count == 0 || s.stride < 4 || s.count > kMax / 4) return false;
  if (s.count - 1 > (kMax - 4) / s.stride) return false;
  return (s.count - 1) * s.stride + 4 <= kMax - s.position;
}

// Hands the old bytes of a range, as the journal holds them, to `fn` a run at
// a time, reading them from the store file.
void ForEachRun(const UndoSection& s, File& src, const std::function<void(std::string_view)>& fn) {
  std::string run, fields;
  if (!s.fields) {
    run.resize(static_cast<size_t>(std::min<uint64_t>(s.count, kRun)));
    for (uint64_t done = 0; done < s.count;) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(kRun, s.count - done));
      if (src.ReadAt(s.position + done, run.data(), want) != want) Short("a store file");
      fn(std::string_view(run.data(), want));
      done += want;
    }
    return;
  }
  const uint64_t per_run = FieldsPerRun(s.stride);
  for (uint64_t first = 0; first < s.count; first += per_run) {
    const uint64_t n = std::min(per_run, s.count - first);
    run.resize(static_cast<size_t>((n - 1) * s.stride + 4));
    if (src.ReadAt(s.position + first * s.stride, run.data(), run.size()) != run.size())
      Short("a store file");
    fields.resize(static_cast<size_t>(n * 4));
    for (uint64_t i = 0; i < n; ++i)
      std::copy_n(run.data() + i * s.stride, 4, fields.data() + i * 4);
    fn(fields);
  }
}

uint64_t ChecksumOf(const UndoSection& s, File& src) {
  UndoChecksum sum;
  ForEachRun(s, src, [&sum](std::string_view b) { sum.Add(b); });
  return sum.Value();
}

// Writes a range's old bytes from the journal back into its file.
void WriteBack(File& journal, const UndoSection& s, uint64_t at, File& dst) {
  if (!s.fields) {
    if (CopyRange(journal, at, s.count, dst, s.position) != s.count)
      throw IoError("the undo journal is damaged");
    return;
  }
  // Each run of records is read, given its old fields and written back: the
  // bytes between the fields are the ones the operation left alone.
  const uint64_t per_run = FieldsPerRun(s.stride);
  std::string run, fields;
  for (uint64_t first = 0; first < s.count; first += per_run) {
    const uint64_t n = std::min(per_run, s.count - first);
    run.resize(static_cast<size_t>((n - 1) * s.stride + 4));
    fields.resize(static_cast<size_t>(n * 4));
    if (journal.ReadAt(at + first * 4, fields.data(), fields.size()) != fields.size())
      throw IoError("the undo journal is damaged");
    const uint64_t from = s.position + first * s.stride;
    if (dst.ReadAt(from, run.data(), run.size()) != run.size()) Short("a store file");
    for (uint64_t i = 0; i < n; ++i)
      std::copy_n(fields.data() + i * 4, 4, run.data() + i * s.stride);
    dst.WriteAt(from, run);
  }
}

int64_t Before(const UndoSizes& z, JournalFile f) {
  return f == JournalFile::kIndex ? z.index_before : z.content_before;
}

// Whether the range lies inside its file's old size.
bool InsideOldFile(const UndoSection& s, const UndoSizes& z) {
  const int64_t before = Before(z, s.file);
  return Sane(s) && before >= 0 && s.End() <= static_cast<uint64_t>(before);
}

// Whether the journal's bytes ranges of `file` cover [from, to), so that
// growing the file back over it writes only bytes the journal holds.
bool Covered(const std::vector<UndoSection>& sections, JournalFile file, uint64_t from,
             uint64_t to) {
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  for (const UndoSection& s : sections) {
    if (s.file == file && !s.fields && s.count > 0 && Sane(s))
      spans.emplace_back(s.position, s.End());
  }
  std::ranges::sort(spans);
  for (const auto& [b, e] : spans) {
    if (from >= to) break;
    if (b > from) return false;
    from = std::max(from, e);
  }
  return from >= to;
}

UndoJournalState ReadEarlierVersion(File& journal, uint64_t size) {
  UndoJournalState st;
  st.earlier_version = true;
  if (size < kV1HeaderSize + kTrailerSize) return st;
  char head[kV1HeaderSize];
  char trailer[kTrailerSize];
  if (journal.ReadAt(0, head, kV1HeaderSize) != kV1HeaderSize ||
      journal.ReadAt(size - kTrailerSize, trailer, kTrailerSize) != kTrailerSize ||
      Get64(trailer) != size) {
    return st;
  }
  UndoChecksum sum;
  std::string buf(kRun, '\0');
  const uint64_t body = size - 8;  // the checksum covers the trailer's size too
  for (uint64_t done = 0; done < body;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kRun, body - done));
    if (journal.ReadAt(done, buf.data(), want) != want) return st;
    sum.Add(std::string_view(buf.data(), want));
    done += want;
  }
  if (sum.Value() != Get64(trailer + 8)) return st;
  const uint64_t end = size - kTrailerSize;
  for (uint64_t at = kV1HeaderSize; at < end;) {
    char h[kV1SectionHeadSize];
    if (at + kV1SectionHeadSize > end || journal.ReadAt(at, h, kV1SectionHeadSize) != sizeof h)
      return st;
    UndoSection s;
    s.file = h[0] == 0 ? JournalFile::kIndex : JournalFile::kContent;
    s.fields = h[1] == 1;
    s.position = Get64(h + 8);
    s.count = Get64(h + 16);
    s.stride = Get64(h + 24);
    at += kV1SectionHeadSize;
    if (h[0] > 1 || h[1] > 1 || !Sane(s) || s.count > (end - at) / (s.fields ? 4 : 1) ||
        st.sections.size() == kUndoMaxSections) {
      return st;
    }
    st.sections.push_back(s);
    st.payload_at.push_back(at);
    at += s.PayloadSize();
  }
  UndoSizes z;
  z.index_before = static_cast<int64_t>(Get64(head + 8));
  z.content_before = static_cast<int64_t>(Get64(head + 16));
  z.index_after = static_cast<int64_t>(Get64(head + 24));
  z.content_after = static_cast<int64_t>(Get64(head + 32));
  st.sizes = z;
  st.intact.assign(st.sections.size(), true);
  st.whole = true;
  return st;
}

}  // namespace

void UndoChecksum::Add(std::string_view bytes) {
  while (!bytes.empty()) {
    if (pending_ == 0 && bytes.size() >= 8) {
      const size_t words = bytes.size() / 8;
      for (size_t i = 0; i < words; ++i) Mix(Get64(bytes.data() + i * 8));
      bytes.remove_prefix(words * 8);
      continue;
    }
    word_[pending_++] = bytes.front();
    bytes.remove_prefix(1);
    if (pending_ == 8) {
      Mix(Get64(word_));
      pending_ = 0;
    }
  }
}

uint64_t UndoChecksum::Value() const {
  char last[8] = {};
  std::copy(word_, word_ + pending_, last);
  uint64_t h = (std::rotl(h_, 27) ^ Get64(last)) * kPrime;
  return ((h ^ (h >> 31)) * kPrime) ^ pending_;
}

void UndoChecksum::Mix(uint64_t w) { h_ = (std::rotl(h_, 27) ^ w) * kPrime; }

void UndoJournalWriter::AddBytes(JournalFile file, uint64_t position, uint64_t count) {
  UndoSection s;
  s.file = file;
  s.position = position;
  s.count = count;
  sections_.push_back(s);
}

void UndoJournalWriter::AddFields(JournalFile file, uint64_t position, uint64_t stride,
                                  uint64_t count) {
  UndoSection s;
  s.file = file;
  s.fields = true;
  s.position = position;
  s.count = count;
  s.stride = stride;
  sections_.push_back(s);
}

// The old bytes are read twice: once for the head's checksums, so that the
// head can go to the journal before anything else, and once to copy them.
// The second reading is checked against the first.
std::vector<uint64_t> UndoJournalWriter::Write(File& index, File& content) {
  if (sections_.size() > kUndoMaxSections) throw std::logic_error("too many journal ranges");
  auto src = [&](const UndoSection& s) -> File& {
    return s.file == JournalFile::kIndex ? index : content;
  };
  for (UndoSection& s : sections_) s.checksum = ChecksumOf(s, src(s));
  std::string head(HeadSize(sections_.size()), '\0');
  head.replace(0, kUndoMagic.size(), kUndoMagic);
  EncodeFixed32(head.data() + 4, static_cast<uint32_t>(sections_.size()));
  Put64(head.data() + 8, static_cast<uint64_t>(sizes_.index_before));
  Put64(head.data() + 16, static_cast<uint64_t>(sizes_.content_before));
  Put64(head.data() + 24, static_cast<uint64_t>(sizes_.index_after));
  Put64(head.data() + 32, static_cast<uint64_t>(sizes_.content_after));
  for (size_t i = 0; i < sections_.size(); ++i) {
    const UndoSection& s = sections_[i];
    char* d = head.data() + kFixedHeadSize + i * kDescriptorSize;
    d[0] = static_cast<char>(s.file);
    d[1] = s.fields ? 1 : 0;
    Put64(d + 8, s.position);
    Put64(d + 16, s.count);
    Put64(d + 24, s.stride);
    Put64(d + 32, s.checksum);
  }
  UndoChecksum head_sum;
  head_sum.Add(std::string_view(head).substr(0, head.size() - 8));
  Put64(head.data() + head.size() - 8, head_sum.Value());
  head += head;  // the copy, should a bit of the first one flip
  out_.WriteAt(0, head);

  UndoChecksum whole;
  whole.Add(head);
  uint64_t at = head.size();
  std::vector<uint64_t> where;
  for (const UndoSection& s : sections_) {
    where.push_back(at);
    UndoChecksum again;
    ForEachRun(s, src(s), [&](std::string_view b) {
      out_.WriteAt(at, b);
      whole.Add(b);
      again.Add(b);
      at += b.size();
    });
    if (again.Value() != s.checksum)
      throw IoError("a store file changed while its undo journal was written");
  }
  char trailer[kTrailerSize];
  Put64(trailer, at + kTrailerSize);
  whole.Add(std::string_view(trailer, 8));
  Put64(trailer + 8, whole.Value());
  out_.WriteAt(at, std::string_view(trailer, kTrailerSize));
  return where;
}

UndoJournalState ReadUndoJournal(File& journal) {
  const uint64_t size = journal.Size();
  UndoJournalState st;
  char fixed[kFixedHeadSize];
  if (size < kFixedHeadSize || journal.ReadAt(0, fixed, kFixedHeadSize) != kFixedHeadSize)
    return st;
  const std::string_view magic(fixed, kUndoMagic.size());
  if (magic == kUndoMagicV1) return ReadEarlierVersion(journal, size);
  if (magic != kUndoMagic) return st;
  // The first copy of the head that verifies; the second lies right after
  // the first, whose size its own section count gives.
  std::string head;
  uint32_t n = 0;
  const auto verifies_at = [&](uint64_t at, uint32_t count) {
    if (count > kUndoMaxSections || size < at + HeadSize(count)) return false;
    std::string h(HeadSize(count), '\0');
    if (journal.ReadAt(at, h.data(), h.size()) != h.size()) return false;
    if (std::string_view(h).substr(0, kUndoMagic.size()) != kUndoMagic ||
        DecodeFixed32(h.data() + 4) != count) {
      return false;
    }
    UndoChecksum sum;
    sum.Add(std::string_view(h).substr(0, h.size() - 8));
    if (sum.Value() != Get64(h.data() + h.size() - 8)) return false;
    head = std::move(h);
    n = count;
    return true;
  };
  if (!verifies_at(0, DecodeFixed32(fixed + 4))) {
    bool found = false;
    for (uint32_t count = 0; count <= kUndoMaxSections && !found; ++count)
      found = verifies_at(HeadSize(count), count);
    if (!found) return st;
  }
  std::vector<UndoSection> sections;
  for (uint32_t i = 0; i < n; ++i) {
    const char* d = head.data() + kFixedHeadSize + i * kDescriptorSize;
    if (static_cast<uint8_t>(d[0]) > 1 || static_cast<uint8_t>(d[1]) > 1) return st;
    UndoSection s;
    s.file = static_cast<JournalFile>(d[0]);
    s.fields = d[1] == 1;
    s.position = Get64(d + 8);
    s.count = Get64(d + 16);
    s.stride = Get64(d + 24);
    s.checksum = Get64(d + 32);
    if (!Sane(s)) return st;
    sections.push_back(s);
  }
  UndoSizes z;
  z.index_before = static_cast<int64_t>(Get64(head.data() + 8));
  z.content_before = static_cast<int64_t>(Get64(head.data() + 16));
  z.index_after = static_cast<int64_t>(Get64(head.data() + 24));
  z.content_after = static_cast<int64_t>(Get64(head.data() + 32));
  st.sizes = z;
  st.sections = sections;

  // Every payload is checked on its own, the whole journal as one.
  UndoChecksum whole;
  std::string both(2 * head.size(), '\0');
  both.resize(journal.ReadAt(0, both.data(), both.size()));
  whole.Add(both);
  bool all_there = both.size() == 2 * head.size();
  uint64_t at = 2 * head.size();
  std::string buf;
  for (const UndoSection& s : sections) {
    st.payload_at.push_back(at);
    const uint64_t len = s.PayloadSize();
    if (!all_there || len > size - at) {
      all_there = false;
      st.intact.push_back(false);
      continue;
    }
    UndoChecksum sum;
    buf.resize(static_cast<size_t>(std::min<uint64_t>(len, kRun)));
    for (uint64_t done = 0; done < len;) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(kRun, len - done));
      if (journal.ReadAt(at + done, buf.data(), want) != want) break;
      sum.Add(std::string_view(buf.data(), want));
      whole.Add(std::string_view(buf.data(), want));
      done += want;
    }
    st.intact.push_back(sum.Value() == s.checksum);
    at += len;
  }
  if (!all_there || size - at != kTrailerSize) return st;
  char trailer[kTrailerSize];
  if (journal.ReadAt(at, trailer, kTrailerSize) != kTrailerSize || Get64(trailer) != size)
    return st;
  whole.Add(std::string_view(trailer, 8));
  st.whole = whole.Value() == Get64(trailer + 8) && std::ranges::all_of(st.intact, std::identity{});
  return st;
}

std::optional<UndoSizes> VerifyUndoJournal(File& journal) {
  UndoJournalState st = ReadUndoJournal(journal);
  if (!st.whole) return std::nullopt;
  return st.sizes;
}

bool IsTornHead(File& journal, std::optional<uint64_t> index_size,
                std::optional<uint64_t> content_size) {
  const uint64_t size = journal.Size();
  char b[kFixedHeadSize] = {};
  const size_t got = journal.ReadAt(0, b, static_cast<size_t>(std::min<uint64_t>(size, sizeof b)));
  if (got != std::min<uint64_t>(size, sizeof b)) return false;
  const size_t m = std::min(got, kUndoMagic.size());
  if (std::string_view(b, m) != kUndoMagic.substr(0, m)) return false;
  if (got < 8) return true;
  const uint32_t n = DecodeFixed32(b + 4);
  if (n > kUndoMaxSections || size >= 2 * HeadSize(n)) return false;
  const auto agrees = [&](size_t at, std::optional<uint64_t> now) {
    return got < at + 8 || (now && Get64(b + at) == *now);
  };
  return agrees(8, index_size) && agrees(16, content_size);
}

bool SectionUnchanged(const UndoSection& s, File& file) {
  if (!Sane(s) || s.End() > file.Size()) return false;
  try {
    return ChecksumOf(s, file) == s.checksum;
  } catch (const IoError&) {
    return false;
  }
}

bool StoreUnchanged(const UndoJournalState& st, File* index, File* content) {
  if (!st.sizes || st.earlier_version || index == nullptr || content == nullptr) return false;
  if (static_cast<int64_t>(index->Size()) != st.sizes->index_before ||
      static_cast<int64_t>(content->Size()) != st.sizes->content_before) {
    return false;
  }
  for (const UndoSection& s : st.sections) {
    if (!SectionUnchanged(s, s.file == JournalFile::kIndex ? *index : *content)) return false;
  }
  return true;
}

bool UndoFits(const UndoJournalState& st, uint64_t index_size, uint64_t content_size) {
  if (!st.sizes) return false;
  const UndoSizes& z = *st.sizes;
  if (z.index_before < 0 || z.content_before < 0 || z.index_after < 0 || z.content_after < 0)
    return false;
  const auto between = [](uint64_t now, int64_t a, int64_t b) {
    const auto n = static_cast<int64_t>(now);
    return now <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) &&
           std::min(a, b) <= n && n <= std::max(a, b);
  };
  if (!between(index_size, z.index_before, z.index_after) ||
      !between(content_size, z.content_before, z.content_after)) {
    return false;
  }
  for (const UndoSection& s : st.sections) {
    if (!InsideOldFile(s, z)) return false;
  }
  const auto grows_only_over_journal = [&](JournalFile f, uint64_t now) {
    const auto before = static_cast<uint64_t>(Before(z, f));
    return before <= now || Covered(st.sections, f, now, before);
  };
  return grows_only_over_journal(JournalFile::kIndex, index_size) &&
         grows_only_over_journal(JournalFile::kContent, content_size);
}

void ApplyUndoJournal(File& journal, File& index, File& content) {
  const UndoJournalState st = ReadUndoJournal(journal);
  if (!st.whole) throw IoError("the undo journal is not whole");
  if (!UndoFits(st, index.Size(), content.Size()))
    throw IoError("the undo journal does not fit the store files");
  for (size_t i = 0; i < st.sections.size(); ++i) {
    const UndoSection& s = st.sections[i];
    WriteBack(journal, s, st.payload_at[i], s.file == JournalFile::kIndex ? index : content);
  }
  const auto restore_size = [](File& f, int64_t before) {
    if (static_cast<int64_t>(f.Size()) != before) f.Truncate(static_cast<uint64_t>(before));
  };
  restore_size(index, st.sizes->index_before);
  restore_size(content, st.sizes->content_before);
}

std::vector<bool> ApplyIntactRanges(File& journal, const UndoJournalState& st, File& index,
                                    File& content) {
  std::vector<bool> ok(st.sections.size(), false);
  if (!st.sizes) return ok;
  const uint64_t index_now = index.Size();
  const uint64_t content_now = content.Size();
  for (size_t i = 0; i < st.sections.size(); ++i) {
    const UndoSection& s = st.sections[i];
    File& dst = s.file == JournalFile::kIndex ? index : content;
    if (!InsideOldFile(s, *st.sizes)) continue;
    if (!st.earlier_version && SectionUnchanged(s, dst)) {
      ok[i] = true;
      continue;
    }
    // A range may start beyond the file's end only where the journal's own
    // bytes fill the gap up to it.
    const uint64_t now = dst.Size();
    if (s.position > now && !Covered(st.sections, s.file, now, s.position)) continue;
    if (!st.intact[i]) continue;
    WriteBack(journal, s, st.payload_at[i], dst);
    ok[i] = true;
  }
  for (JournalFile f : {JournalFile::kIndex, JournalFile::kContent}) {
    bool all = true;
    for (size_t i = 0; i < st.sections.size(); ++i) {
      if (st.sections[i].file == f && !ok[i]) all = false;
    }
    File& dst = f == JournalFile::kIndex ? index : content;
    const auto before = static_cast<uint64_t>(std::max<int64_t>(0, Before(*st.sizes, f)));
    const uint64_t was = f == JournalFile::kIndex ? index_now : content_now;
    if (all && dst.Size() != before &&
        (before <= std::max(was, dst.Size()) ||
         Covered(st.sections, f, std::max(was, dst.Size()), before))) {
      dst.Truncate(before);
    }
  }
  return ok;
}

}  // namespace kelvari::store
