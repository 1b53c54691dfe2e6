#include "cases/case_search.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "base/gbk.h"

namespace kelvari::cases {
namespace {

namespace fs = std::filesystem;

// Texts are read in blocks of about this size (small enough to stay in the
// processor's cache while every word is looked for in them); a text longer
// than a block is read whole on its own.
constexpr size_t kBlockBytes = 256u << 10;
// Records out of scope leave holes in a run of texts; a hole up to this size
// is read through rather than starting a new read.
constexpr uint64_t kMaxHole = 64u << 10;
// At most this many cases wait for one read.
constexpr size_t kMaxPending = 16384;
// A line longer than this is shown cut around its first word.
constexpr size_t kMaxLineBytes = 160;
constexpr size_t kContextBefore = 40;
constexpr std::string_view kEllipsis = "…";

struct Stopped {};

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The content file of the store (its name matched without regard to case, as
// the store matches it).
fs::path ContentPath(store::CaseStore& s) {
  const fs::path exact = s.dir() / std::string(store::kContentFileName);
  if (s.env().FileSize(exact)) return exact;
  for (const std::string& entry : s.env().ListDir(s.dir())) {
    if (SameNameIgnoringCase(entry, store::kContentFileName) && s.env().FileSize(s.dir() / entry)) {
      return s.dir() / entry;
    }
  }
  return exact;
}

// The start of the character that holds byte `pos` of `text`, scanning from
// a known boundary.
size_t BoundaryAtOrBefore(std::string_view text, size_t pos) {
  size_t i = 0;
  while (i < pos) {
    const size_t n = gbk::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + n > pos) break;
    i += n;
  }
  return i;
}

// A long line cut to about kMaxLineBytes around byte `first` (a match), into `out`.
void AssignExcerpt(std::string_view line, size_t first, std::string& out) {
  out.clear();
  if (line.size() <= kMaxLineBytes) {
    out.assign(line);
    return;
  }
  const size_t begin =
      BoundaryAtOrBefore(line, first > kContextBefore ? first - kContextBefore : 0);
  std::string_view rest = line.substr(begin);
  const size_t keep = gbk::FitPrefix(rest, kMaxLineBytes);
  if (begin > 0) out += kEllipsis;
  out += rest.substr(0, keep);
  if (keep < rest.size()) out += kEllipsis;
}

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

class Searcher {
 public:
  // `open_content` opens the content file; it is called with the store's
  // lock held (at the first record), so that index and texts agree.
  Searcher(const SearchQuery& q, std::function<std::unique_ptr<File>()> open_content,
           const HitSink& sink, const std::atomic<bool>* cancel)
      : query_(q), open_content_(std::move(open_content)), sink_(sink), cancel_(cancel) {
    for (size_t w = 0; w < q.words.size() && w < kMaxWords; ++w) words_.emplace_back(q.words[w]);
    static_assert(kMaxWords <= 64);
    all_found_ = words_.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << words_.size()) - 1;
    scan_text_ = (q.fields & FieldBit(Field::kText)) != 0 && !words_.empty();
  }

  void Add(size_t position, const store::DAray& record) {
    PollCancel();
    if (summary_.cases++ == 0 && scan_text_) {
      content_ = open_content_();
      scan_text_ = content_ != nullptr;
      content_size_ = scan_text_ ? content_->Size() : 0;
    }
    if (!RecordInScope(record, query_)) return;
    Pending p{position, record, block_end_, block_end_, HeaderMask(record)};
    if (scan_text_) {
      const int32_t offset = record.text_offset(), length = record.text_length();
      if (offset >= 0 && length > 0 && static_cast<uint64_t>(offset) < content_size_) {
        p.begin = static_cast<uint64_t>(offset);
        p.end = std::min<uint64_t>(content_size_, p.begin + static_cast<uint64_t>(length));
      }
    }
    if (p.begin == p.end) {
      // Nothing to read: the header alone decides. The case waits for those
      // before it, if any, so that hits stay in index order.
      if (pending_.empty()) {
        Decide(p, {});
      } else {
        pending_.push_back(std::move(p));
        if (pending_.size() >= kMaxPending) Flush();
      }
      return;
    }
    const bool joins = !pending_.empty() && p.begin >= block_end_ &&
                       p.begin - block_end_ <= kMaxHole && p.end - block_begin_ <= kBlockBytes &&
                       pending_.size() < kMaxPending;
    if (!pending_.empty() && !joins) Flush();
    if (pending_.empty()) block_begin_ = p.begin;
    block_end_ = p.end;
    pending_.push_back(std::move(p));
  }

  void Finish() { Flush(); }
  const SearchSummary& summary() const { return summary_; }

 private:
  struct Pending {
    size_t position;
    store::DAray record;
    uint64_t begin, end;  // the text's bytes in the content file (clipped)
    uint64_t found;       // bit k: word k occurs
  };

  void PollCancel() {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) throw Stopped{};
  }

  uint64_t HeaderMask(const store::DAray& record) const {
    uint64_t mask = 0;
    for (size_t w = 0; w < words_.size(); ++w) {
      for (int f = 0; f < kFieldCount; ++f) {
        if ((query_.fields & (1u << f)) == 0 || static_cast<Field>(f) == Field::kText) continue;
        if (words_[w].FindIn(HeaderField(record, static_cast<Field>(f))) != WordPattern::npos) {
          mask |= uint64_t{1} << w;
          break;
        }
      }
    }
    return mask;
  }

  void Flush() {
    if (pending_.empty()) return;
    PollCancel();
    std::string_view block;
    if (block_end_ > block_begin_) {
      buffer_.resize(static_cast<size_t>(block_end_ - block_begin_));
      buffer_.resize(content_->ReadAt(block_begin_, buffer_.data(), buffer_.size()));
      block = buffer_;
    }
    for (size_t w = 0; w < words_.size() && !block.empty(); ++w) ScanBlock(block, w);
    for (const Pending& p : pending_) Decide(p, TextOf(p, block));
    pending_.clear();
    block_begin_ = block_end_;
  }

  void Decide(const Pending& p, std::string_view text) {
    if ((p.found & all_found_) != all_found_) return;
    // One hit is filled again for every match, its line and marks keeping
    // their room: a common word matches nearly every case.
    hit_.position = p.position;
    hit_.record = p.record;
    FillMatchingLine(text, words_, query_.fields, hit_);
    ++summary_.hits;
    sink_(hit_);
  }

  std::string_view TextOf(const Pending& p, std::string_view block) const {
    if (!scan_text_ || p.end <= p.begin || p.begin < block_begin_) return {};
    const auto b = static_cast<size_t>(p.begin - block_begin_);
    if (b >= block.size()) return {};
    return block.substr(b,
                        std::min<size_t>(static_cast<size_t>(p.end - p.begin), block.size() - b));
  }

  // Marks word w in every text of the block that holds it, one pass over the
  // block: a candidate belongs to the text it starts in and must end there.
  void ScanBlock(std::string_view block, size_t w) {
    const WordPattern& word = words_[w];
    const uint64_t bit = uint64_t{1} << w;
    size_t r = 0;
    size_t from = 0;
    std::optional<BoundaryCursor> boundary;
    size_t boundary_of = pending_.size();
    while (true) {
      const size_t c = word.FindCandidate(block, from);
      if (c == WordPattern::npos) return;
      const uint64_t at = block_begin_ + c;
      while (r < pending_.size() && pending_[r].end <= at) ++r;
      if (r == pending_.size()) return;
      Pending& p = pending_[r];
      const auto text_begin = static_cast<size_t>(p.begin - block_begin_);
      const auto text_end = std::min(block.size(), static_cast<size_t>(p.end - block_begin_));
      if (at < p.begin) {
        from = text_begin;
        continue;
      }
      if ((p.found & bit) != 0) {
        from = text_end;
        continue;
      }
      if (c + word.size() > text_end) {
        from = c + 1;
        continue;
      }
      if (boundary_of != r) {
        boundary.emplace(block.substr(text_begin, text_end - text_begin));
        boundary_of = r;
      }
      if (boundary->IsCharStart(c - text_begin)) {
        p.found |= bit;
        from = text_end;
      } else {
        from = c + 1;
      }
    }
  }

  const SearchQuery& query_;
  std::function<std::unique_ptr<File>()> open_content_;
  std::unique_ptr<File> content_;
  const HitSink& sink_;
  const std::atomic<bool>* cancel_;
  std::vector<WordPattern> words_;
  uint64_t all_found_ = 0;
  bool scan_text_ = false;
  uint64_t content_size_ = 0;
  std::vector<Pending> pending_;
  uint64_t block_begin_ = 0, block_end_ = 0;
  std::string buffer_;
  SearchHit hit_;
  SearchSummary summary_;
};

}  // namespace

void FillMatchingLine(std::string_view text, const std::vector<WordPattern>& words, uint32_t fields,
                      SearchHit& hit) {
  // The earliest word in the text decides the line.
  size_t first = WordPattern::npos;
  if ((fields & FieldBit(Field::kText)) != 0) {
    for (const WordPattern& w : words) first = std::min(first, w.FindIn(text));
  }
  std::string_view line;
  size_t at = 0;
  if (first != WordPattern::npos) {
    size_t b = first, e = first;
    while (b > 0 && !LineEnd(text[b - 1])) --b;
    while (e < text.size() && !LineEnd(text[e])) ++e;
    line = text.substr(b, e - b);
    at = first - b;
    hit.field = Field::kText;
  } else {
    hit.field = Field::kSubject;
    line = HeaderField(hit.record, Field::kSubject);
    for (int f = 0; f < kFieldCount && first == WordPattern::npos; ++f) {
      if ((fields & (1u << f)) == 0 || static_cast<Field>(f) == Field::kText) continue;
      const std::string_view value = HeaderField(hit.record, static_cast<Field>(f));
      for (const WordPattern& w : words) {
        const size_t p = w.FindIn(value);
        if (p != WordPattern::npos && p < first) {
          first = p;
          line = value;
          hit.field = static_cast<Field>(f);
        }
      }
    }
    at = first == WordPattern::npos ? 0 : first;
  }
  // Blanks at either end go; the line stays on character boundaries since
  // blanks are single bytes and trimming walks from both ends.
  const std::string_view trimmed = gbk::Trim(line);
  const size_t cut = static_cast<size_t>(trimmed.data() - line.data());
  at = at > cut ? at - cut : 0;
  AssignExcerpt(trimmed, std::min(at, trimmed.size()), hit.line);
  MatchSpansInto(hit.line, words, hit.marks);
}

SearchSummary SearchStore(store::CaseStore& s, const SearchQuery& query, const HitSink& sink,
                          const std::atomic<bool>* cancel) {
  Searcher searcher(
      query, [&s] { return s.env().OpenForRead(ContentPath(s)); }, sink, cancel);
  try {
    // The last texts are read before the lock goes: a writer may move them.
    s.ForEachRecord([&](size_t i, const store::DAray& r) { searcher.Add(i, r); },
                    [&] { searcher.Finish(); });
  } catch (const Stopped&) {
    SearchSummary out = searcher.summary();
    out.cancelled = true;
    return out;
  }
  return searcher.summary();
}

}  // namespace kelvari::cases
