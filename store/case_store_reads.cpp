// The store's reads that serve many cases at once or a known position.
#include <algorithm>

#include "store/case_store.h"

namespace kelvari::store {

std::optional<CaseStore::Found> CaseStore::FindRecord(const DAray& record, size_t position) {
  if (std::optional<DAray> at = ReadRecord(position); at && *at == record)
    return Found{position, *at};
  std::optional<Found> found;
  ForEachRecord([&](size_t i, const DAray& r) {
    if (!found && r == record) found = Found{i, r};
  });
  return found;
}

// The same read as LoadRecords (one way of reading the whole index), for
// callers that keep a vector.
std::vector<DAray> CaseStore::LoadAll() {
  const RecordArray records = LoadRecords();
  return std::vector<DAray>(records.begin(), records.end());
}

void CaseStore::WithBytes(const std::function<void(const Bytes&)>& fn) {
  auto lock = BeginRead();
  const Paths p = ResolvePaths();
  auto content = env_.OpenForRead(p.content);
  if (!content) return;
  auto index = env_.OpenForRead(p.index);
  if (!index) return;
  const uint64_t records = index->Size() / kRecordSize;
  const std::unique_ptr<FileBytes> index_bytes = index->MapBytes(records * kRecordSize);
  const std::unique_ptr<FileBytes> content_bytes = content->MapBytes(content->Size());
  std::string_view idx = index_bytes->bytes();
  idx = idx.substr(0, idx.size() / kRecordSize * kRecordSize);
  fn({idx, content_bytes->bytes()});
}

void CaseStore::ForEachCase(const std::function<void(size_t, const DAray&, std::string_view)>& fn) {
  // The texts lie in record order, so they are read in large runs as the
  // records come; a record whose text lies elsewhere is read on its own.
  constexpr size_t kRun = size_t{1} << 20;
  std::unique_ptr<File> content;
  uint64_t content_size = 0;
  std::string run;
  uint64_t run_begin = 0;
  std::string single;
  ScanIndex([&](size_t i, const DAray& r, const Paths& p) {
    if (!content) {
      content = env_.OpenForRead(p.content);
      if (!content) return;
      content_size = content->Size();
    }
    std::string_view text;
    const int32_t offset = r.text_offset();
    const int32_t length = r.text_length();
    if (offset >= 0 && length > 0 && static_cast<uint64_t>(offset) < content_size) {
      const auto begin = static_cast<uint64_t>(offset);
      const uint64_t end = std::min<uint64_t>(content_size, begin + static_cast<uint64_t>(length));
      if (begin < run_begin || end > run_begin + run.size()) {
        if (end - begin > kRun) {
          single.resize(static_cast<size_t>(end - begin));
          single.resize(content->ReadAt(begin, single.data(), single.size()));
          text = single;
        } else {
          run.resize(static_cast<size_t>(std::min<uint64_t>(kRun, content_size - begin)));
          run.resize(content->ReadAt(begin, run.data(), run.size()));
          run_begin = begin;
        }
      }
      if (text.empty() && begin >= run_begin && end <= run_begin + run.size()) {
        text = std::string_view(run).substr(static_cast<size_t>(begin - run_begin),
                                            static_cast<size_t>(end - begin));
      }
    }
    fn(i, r, text);
  });
}

}  // namespace kelvari::store
