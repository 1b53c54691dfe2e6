// The whole index read for a caller that holds every record.
#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "store/case_store.h"

namespace kelvari::store {

RecordArray CaseStore::LoadRecords() {
  // A large index is read in a few parts at once: the copy out of the page
  // cache and the first touch of each page are most of the cost, and they
  // are spread over the processors. A small one is read in one go.
  constexpr uint64_t kRun = uint64_t{16} << 20;
  constexpr uint64_t kPartsFrom = uint64_t{64} << 20;
  auto lock = BeginRead();
  const Paths p = ResolvePaths();
  if (!env_.FileSize(p.content)) return {};
  auto f = env_.OpenForRead(p.index);
  if (!f) return {};
  const uint64_t n = f->Size() / kRecordSize;
  RecordArray out(static_cast<size_t>(n));
  char* dst = reinterpret_cast<char*>(out.data());
  const uint64_t total = n * kRecordSize;
  const unsigned parts =
      total < kPartsFrom ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  // Parts end on record boundaries; each stops at the file's end (the file
  // became shorter meanwhile).
  const uint64_t per_part = (n + parts - 1) / parts * kRecordSize;
  std::vector<uint64_t> got(parts, 0);
  std::vector<std::exception_ptr> failed(parts);
  auto read_part = [&](unsigned i) {
    try {
      const uint64_t begin = std::min(total, i * per_part);
      const uint64_t end = std::min(total, begin + per_part);
      for (uint64_t at = begin; at < end;) {
        const size_t want = static_cast<size_t>(std::min(kRun, end - at));
        const size_t read = f->ReadAt(at, dst + at, want);
        at += read;
        got[i] = at - begin;
        if (read < want) break;
      }
    } catch (...) {
      failed[i] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < parts; ++i) helpers.emplace_back(read_part, i);
  read_part(0);
  for (std::thread& t : helpers) t.join();
  for (const std::exception_ptr& e : failed) {
    if (e) std::rethrow_exception(e);
  }
  // The records up to the first part that came short.
  uint64_t whole = 0;
  for (unsigned i = 0; i < parts; ++i) {
    whole += got[i];
    if (whole < std::min(total, (i + 1) * per_part)) break;
  }
  out.shrink(static_cast<size_t>(whole / kRecordSize));
  return out;
}

}  // namespace kelvari::store
