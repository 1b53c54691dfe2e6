#include "cases/case_search.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "base/gbk.h"
#include "base/le_codec.h"

namespace kelvari::cases {
namespace {

// Records out of scope leave holes in a run of texts; a hole up to this size
// is scanned through rather than starting a new run.
constexpr uint64_t kMaxHole = 64u << 10;
// A line longer than this is shown cut around its first word.
constexpr size_t kMaxLineBytes = 160;
constexpr size_t kContextBefore = 40;
constexpr std::string_view kEllipsis = "…";

struct Stopped {};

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

// A byte of a record belongs to at most one header field; this says which
// (kFieldCount for none: the tag, the codes, the numbers).
struct FieldMap {
  uint8_t at[store::kRecordSize];
  FieldMap() {
    std::fill(std::begin(at), std::end(at), static_cast<uint8_t>(kFieldCount));
    for (int f = 0; f < kFieldCount; ++f) {
      const auto [offset, width] = HeaderFieldPlace(static_cast<Field>(f));
      for (size_t k = offset; k < offset + width; ++k) at[k] = static_cast<uint8_t>(f);
    }
  }
};

// Records are searched in chunks of this many, several chunks at once on a
// large store; a chunk's hits wait until those of every earlier chunk have
// gone to the sink, so that hits stay in index order.
constexpr size_t kChunkRecords = 4096;
// Workers run ahead of the chunk whose hits go out next while fewer than
// this many hits wait (so that a rare word never waits for the thread that
// prints), and always by two chunks per thread.
constexpr size_t kAheadPerThread = 2;
constexpr size_t kMaxWaitingHits = 32768;
constexpr unsigned kMaxThreads = 8;

class Searcher {
 public:
  Searcher(const SearchQuery& q, const HitSink& sink, const std::atomic<bool>* cancel)
      : query_(q), sink_(sink), cancel_(cancel) {
    for (size_t w = 0; w < q.words.size() && w < kMaxWords; ++w) words_.emplace_back(q.words[w]);
    static_assert(kMaxWords <= 64);
    all_found_ = words_.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << words_.size()) - 1;
    scan_text_ = (q.fields & FieldBit(Field::kText)) != 0 && !words_.empty();
    scan_header_ = (q.fields & kAllFields & ~FieldBit(Field::kText)) != 0 && !words_.empty();
    every_case_ = ScopesEveryCase(q);
  }

  // Searches the index and content bytes; hits go to the sink in index order.
  void Run(std::string_view index, std::string_view content) {
    index_ = index;
    content_ = content;
    const size_t records = index.size() / store::kRecordSize;
    const size_t chunks = (records + kChunkRecords - 1) / kChunkRecords;
    if (chunks <= 1) {
      // A small store: no threads.
      for (size_t c = 0; c < chunks; ++c) {
        PollCancel();
        Chunk out;
        SearchChunk(c, out);
        Emit(out);
      }
      return;
    }
    RunParallel(chunks);
  }

  const SearchSummary& summary() const { return summary_; }

 private:
  struct Chunk {
    size_t records = 0;
    std::vector<SearchHit> hits;
    bool done = false;
  };

  void PollCancel() const {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) throw Stopped{};
  }

  void Emit(const Chunk& c) {
    summary_.cases += c.records;
    for (const SearchHit& h : c.hits) {
      ++summary_.hits;
      sink_(h);
    }
  }

  void RunParallel(size_t chunks) {
    const unsigned threads = static_cast<unsigned>(
        std::min<size_t>(chunks, std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads)));
    const size_t window = threads * kAheadPerThread;
    std::vector<Chunk> slots(chunks);
    size_t waiting_hits = 0;  // in chunks done and not yet emitted
    std::mutex mu;
    std::condition_variable changed;
    size_t next = 0;     // the next chunk a worker takes
    size_t emitted = 0;  // chunks whose hits went out
    bool stop = false;
    std::exception_ptr failure;
    auto work = [&] {
      while (true) {
        size_t c;
        {
          std::unique_lock<std::mutex> lock(mu);
          changed.wait(lock, [&] {
            return stop || next >= chunks || next < emitted + window ||
                   waiting_hits < kMaxWaitingHits;
          });
          if (stop || next >= chunks) return;
          c = next++;
        }
        Chunk out;
        try {
          if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) throw Stopped{};
          SearchChunk(c, out);
        } catch (...) {
          std::lock_guard<std::mutex> lock(mu);
          if (!failure) failure = std::current_exception();
          stop = true;
          changed.notify_all();
          return;
        }
        std::lock_guard<std::mutex> lock(mu);
        out.done = true;
        waiting_hits += out.hits.size();
        slots[c] = std::move(out);
        changed.notify_all();
      }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    auto finish = [&] {
      {
        std::lock_guard<std::mutex> lock(mu);
        stop = true;
      }
      changed.notify_all();
      for (std::thread& t : pool) t.join();
    };
    try {
      while (emitted < chunks) {
        Chunk ready;
        {
          std::unique_lock<std::mutex> lock(mu);
          changed.wait(lock, [&] { return failure || slots[emitted].done; });
          if (failure) break;
          ready = std::move(slots[emitted]);
          slots[emitted] = Chunk{};
          waiting_hits -= ready.hits.size();
        }
        // The sink runs on this thread, while the workers go on.
        Emit(ready);
        std::lock_guard<std::mutex> lock(mu);
        ++emitted;
        changed.notify_all();
      }
    } catch (...) {
      finish();
      throw;
    }
    finish();
    if (failure) std::rethrow_exception(failure);
  }

  // What one record of a chunk needs while its chunk is searched.
  struct Case {
    uint64_t begin, end;  // its text in the content file (clipped; empty when none)
    uint64_t found;       // bit k: word k occurs
    bool in_scope;
  };

  std::string_view RecordBytes(size_t position) const {
    return index_.substr(position * store::kRecordSize, store::kRecordSize);
  }

  void SearchChunk(size_t chunk, Chunk& out) const {
    const size_t first = chunk * kChunkRecords;
    const size_t last =
        std::min(index_.size() / store::kRecordSize, first + kChunkRecords);  // one past
    out.records = last - first;
    std::vector<Case> cases(last - first);
    for (size_t i = first; i < last; ++i) {
      Case& c = cases[i - first];
      c.begin = c.end = 0;
      c.found = 0;
      c.in_scope = every_case_ || RecordInScope(RecordBytes(i), query_);
      if (!scan_text_ || !c.in_scope) continue;
      const std::string_view r = RecordBytes(i);
      const int32_t offset =
          static_cast<int32_t>(DecodeFixed32(r.data() + store::field::kTextOffsetOffset));
      const int32_t length =
          static_cast<int32_t>(DecodeFixed32(r.data() + store::field::kTextLengthOffset));
      if (offset >= 0 && length > 0 && static_cast<uint64_t>(offset) < content_.size()) {
        c.begin = static_cast<uint64_t>(offset);
        c.end = std::min<uint64_t>(content_.size(), c.begin + static_cast<uint64_t>(length));
      }
    }
    if (scan_header_) {
      for (size_t w = 0; w < words_.size(); ++w) ScanHeaders(first, last, w, cases);
    }
    if (scan_text_) ScanTexts(cases);
    for (size_t i = first; i < last; ++i) {
      const Case& c = cases[i - first];
      if (!c.in_scope || (c.found & all_found_) != all_found_) continue;
      SearchHit& hit = out.hits.emplace_back();
      hit.position = i;
      hit.record = store::DAray::FromBytes(RecordBytes(i));
      FillMatchingLine(scan_text_ ? content_.substr(c.begin, c.end - c.begin) : std::string_view(),
                       words_, query_.fields, hit);
    }
  }

  // Word w in the header fields of records [first, last), one pass over
  // their bytes: a candidate counts in the field it starts in, when the
  // query asks for that field, it ends inside the field's text (before its
  // first zero byte) and starts on a character boundary of it.
  void ScanHeaders(size_t first, size_t last, size_t w, std::vector<Case>& cases) const {
    static const FieldMap kMap;
    const WordPattern& word = words_[w];
    const uint64_t bit = uint64_t{1} << w;
    const std::string_view bytes =
        index_.substr(first * store::kRecordSize, (last - first) * store::kRecordSize);
    size_t from = 0;
    while (true) {
      const size_t c = word.FindCandidate(bytes, from);
      if (c == WordPattern::npos) return;
      const size_t r = c / store::kRecordSize, at = c % store::kRecordSize;
      const size_t record_end = (r + 1) * store::kRecordSize;
      Case& k = cases[r];
      const auto f = static_cast<Field>(kMap.at[at]);
      if (!k.in_scope || (k.found & bit) != 0) {
        from = record_end;
        continue;
      }
      from = c + 1;
      if (f == Field::kText || static_cast<int>(f) >= kFieldCount ||
          (query_.fields & FieldBit(f)) == 0) {
        continue;
      }
      const std::string_view value =
          HeaderField(bytes.substr(r * store::kRecordSize, store::kRecordSize), f);
      const size_t in_field = at - HeaderFieldPlace(f).first;
      if (in_field + word.size() > value.size()) continue;
      if (IsCharStart(value, in_field)) {
        k.found |= bit;
        from = record_end;
      }
    }
  }

  // Every word in the texts of the chunk's cases. Texts that lie one after
  // another in the content file (as the store keeps them) are scanned as one
  // run, holes of cases out of scope read through.
  void ScanTexts(std::vector<Case>& cases) const {
    size_t a = 0;
    while (a < cases.size()) {
      if (cases[a].begin == cases[a].end) {
        ++a;
        continue;
      }
      size_t b = a + 1;
      uint64_t end = cases[a].end;
      while (b < cases.size()) {
        const Case& n = cases[b];
        if (n.begin == n.end) {
          ++b;
          continue;
        }
        if (n.begin < end || n.begin - end > kMaxHole) break;
        end = n.end;
        ++b;
      }
      for (size_t w = 0; w < words_.size(); ++w) ScanRun(cases, a, b, w);
      a = b;
    }
  }

  // Marks word w in every text of cases [a, b) that holds it, one pass over
  // their bytes: a candidate belongs to the text it starts in and must end
  // there.
  void ScanRun(std::vector<Case>& cases, size_t a, size_t b, size_t w) const {
    const WordPattern& word = words_[w];
    const uint64_t bit = uint64_t{1} << w;
    const uint64_t run_begin = cases[a].begin;
    uint64_t run_end = run_begin;
    for (size_t k = a; k < b; ++k) run_end = std::max(run_end, cases[k].end);
    const std::string_view run = content_.substr(run_begin, run_end - run_begin);
    size_t r = a;
    size_t from = 0;
    std::optional<BoundaryCursor> boundary;
    size_t boundary_of = b;
    while (true) {
      const size_t c = word.FindCandidate(run, from);
      if (c == WordPattern::npos) return;
      const uint64_t at = run_begin + c;
      while (r < b && (cases[r].begin == cases[r].end || cases[r].end <= at)) ++r;
      if (r == b) return;
      Case& k = cases[r];
      const auto text_begin = static_cast<size_t>(k.begin - run_begin);
      const auto text_end = static_cast<size_t>(k.end - run_begin);
      if (at < k.begin) {
        from = text_begin;
        continue;
      }
      if ((k.found & bit) != 0) {
        from = text_end;
        continue;
      }
      if (c + word.size() > text_end) {
        from = c + 1;
        continue;
      }
      if (boundary_of != r) {
        boundary.emplace(run.substr(text_begin, text_end - text_begin));
        boundary_of = r;
      }
      if (boundary->IsCharStart(c - text_begin)) {
        k.found |= bit;
        from = text_end;
      } else {
        from = c + 1;
      }
    }
  }

  const SearchQuery& query_;
  const HitSink& sink_;
  const std::atomic<bool>* cancel_;
  std::vector<WordPattern> words_;
  uint64_t all_found_ = 0;
  bool scan_text_ = false;
  bool scan_header_ = false;
  bool every_case_ = false;
  std::string_view index_, content_;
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
  Searcher searcher(query, sink, cancel);
  try {
    s.WithBytes([&](const store::CaseStore::Bytes& b) { searcher.Run(b.index, b.content); });
  } catch (const Stopped&) {
    SearchSummary out = searcher.summary();
    out.cancelled = true;
    return out;
  }
  return searcher.summary();
}

}  // namespace kelvari::cases
