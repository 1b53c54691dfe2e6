// Appending many cases as one operation; the files under the lock.
#include <limits>

#include "base/io_error.h"
#include "store/case_store.h"
#include "store/intent_file.h"

namespace kelvari::store {
namespace fs = std::filesystem;

namespace {

constexpr int64_t kMaxContentSize = std::numeric_limits<int32_t>::max();
// Records are written in runs of this many.
constexpr size_t kRecordsPerRun = 2048;

}  // namespace

void CaseStore::AppendCases(size_t count, uint64_t text_bytes, const NextCase& next) {
  auto lock = Begin();
  const Paths p = ResolvePaths();
  const auto idx_size = env_.FileSize(p.index);
  auto dat_size = env_.FileSize(p.content);
  const uint64_t n = idx_size ? *idx_size / kRecordSize : 0;
  uint64_t end = 0;
  if (n > 0) {
    auto last = ReadRecordAt(p.index, static_cast<size_t>(n - 1));
    if (!last) throw IoError("cannot read the last record of " + p.index.string());
    const bool outside =
        last->text_offset() < 0 || last->text_length() < 0 ||
        static_cast<uint64_t>(last->text_offset()) + static_cast<uint64_t>(last->text_length()) >
            dat_size.value_or(0);
    end = outside ? dat_size.value_or(0)
                  : static_cast<uint64_t>(last->text_offset()) +
                        static_cast<uint64_t>(last->text_length());
  }
  if (dat_size && *dat_size > end) {
    SaveUncoveredBytes(p, end, *dat_size);
    dat_size = end;
  }
  if (static_cast<int64_t>(end + text_bytes) > kMaxContentSize) {
    throw IoError("the case texts would grow beyond 2 GB in " + p.content.string());
  }
  Intent in;
  in.kind = IntentKind::kAppend;
  in.index_before = idx_size ? static_cast<int64_t>(*idx_size) : -1;
  in.content_before = dat_size ? static_cast<int64_t>(*dat_size) : -1;
  in.index_after = static_cast<int64_t>((n + count) * kRecordSize);
  in.content_after = static_cast<int64_t>(end + text_bytes);
  try {
    WriteIntent(in);
    auto dat = env_.OpenForWrite(p.content);
    auto idx = env_.OpenForWrite(p.index);
    uint64_t at = end;
    std::string run;
    run.reserve(kRecordsPerRun * kRecordSize);
    uint64_t written = 0;
    DAray record;
    std::string text;
    size_t handed = 0;
    // Texts go in the order of their records; each run of records is
    // written after its texts, so no record points at bytes not yet there.
    std::string texts;
    auto flush = [&] {
      if (!texts.empty()) dat->WriteAt(at - texts.size(), texts);
      texts.clear();
      if (!run.empty()) idx->WriteAt((n + written) * kRecordSize, run);
      written += run.size() / kRecordSize;
      run.clear();
    };
    while (next(record, text)) {
      if (++handed > count || at + text.size() > end + text_bytes) {
        throw IoError("more cases or text than announced were handed over");
      }
      record.set_text_offset(static_cast<int32_t>(at));
      record.set_text_length(static_cast<int32_t>(text.size()));
      texts += text;
      at += text.size();
      run.append(record.view());
      if (run.size() >= kRecordsPerRun * kRecordSize || texts.size() >= (1u << 22)) flush();
    }
    flush();
    if (handed != count || at != end + text_bytes) {
      throw IoError("fewer cases or less text than announced were handed over");
    }
    if (static_cast<int64_t>(dat->Size()) != in.content_after) {
      dat->Truncate(static_cast<uint64_t>(in.content_after));
    }
    if (static_cast<int64_t>(idx->Size()) != in.index_after) {
      idx->Truncate(static_cast<uint64_t>(in.index_after));
    }
    dat->Sync();
    idx->Sync();
    dat.reset();
    idx.reset();
    env_.Remove(dir_ / std::string(kIntentFileName));
    env_.SyncDir(dir_);
  } catch (...) {
    try {
      RollBackAppend(in, p);
    } catch (...) {
      // The intent stays, and the next opening undoes the append.
    }
    throw;
  }
}

void CaseStore::WithFilesLocked(
    const std::function<void(const fs::path& index, const fs::path& content)>& fn) {
  auto lock = Begin();
  const Paths p = ResolvePaths();
  fn(p.index, p.content);
  listed_.clear();
}

}  // namespace kelvari::store
