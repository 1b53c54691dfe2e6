// The store's check and repair: what the command line's check and repair
// commands run.
#include <time.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/file_util.h"
#include "base/io_error.h"
#include "store/case_store.h"
#include "store/file_ops.h"
#include "store/undo_journal.h"

namespace kelvari::store {
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// What the store has set aside: names it gives to such files and folders.
bool IsSetAsideName(std::string_view name) {
  return StartsWithIgnoringCase(name, "Vantel-recovered") ||
         StartsWithIgnoringCase(name, "Vantel-repair-") ||
         StartsWithIgnoringCase(name, "Vantel-damaged") ||
         StartsWithIgnoringCase(name, "Vantel.BAK");
}

struct Walk {
  size_t records = 0;
  size_t kept = 0;   // records in order from the first, before `limit`
  uint64_t end = 0;  // where the kept records' texts end
  std::string problem;
};

// The records from the first, as long as each text follows the one before
// and lies inside the content file, the record before `index_limit` and the
// text before `content_limit`.
Walk WalkRecords(Env& env, const fs::path& index, uint64_t content_size, uint64_t index_limit,
                 uint64_t content_limit) {
  Walk w;
  auto f = env.OpenForRead(index);
  if (!f) return w;
  const uint64_t n = f->Size() / kRecordSize;
  w.records = static_cast<size_t>(n);
  bool in_order = true;
  char buf[kRecordSize];
  for (uint64_t i = 0; i < n && in_order; ++i) {
    if (f->ReadAt(i * kRecordSize, buf, kRecordSize) != kRecordSize) break;
    const DAray r = DAray::FromBytes(std::string_view(buf, kRecordSize));
    const int64_t offset = r.text_offset();
    const int64_t length = r.text_length();
    const std::string which = "case " + std::to_string(i + 1);
    if (offset != static_cast<int64_t>(w.end)) {
      w.problem = which + " begins at byte " + std::to_string(offset) + ", not at byte " +
                  std::to_string(w.end) + " where the case before it ends";
      in_order = false;
    } else if (length < 0 || static_cast<uint64_t>(offset + length) > content_size) {
      w.problem = which + "'s text (" + std::to_string(length) + " bytes at byte " +
                  std::to_string(offset) + ") does not lie inside the content file";
      in_order = false;
    } else if ((i + 1) * kRecordSize > index_limit ||
               static_cast<uint64_t>(offset + length) > content_limit) {
      w.problem = which + " lies where the journal could not restore the files";
      in_order = false;
    } else {
      w.end = static_cast<uint64_t>(offset + length);
      ++w.kept;
    }
  }
  if (w.problem.empty() && content_size != w.end && w.kept == w.records) {
    if (content_size < w.end) {
      w.problem = "the content file is shorter than the last case's text";
    }
  }
  return w;
}

// Begins as a replace or delete's journal does (of this or an earlier version).
bool LooksLikeAJournal(File& f) {
  char magic[3] = {};
  return f.ReadAt(0, magic, sizeof magic) == sizeof magic && std::string_view(magic, 3) == "KVU";
}

std::string Stamp() {
  const time_t now = ::time(nullptr);
  struct tm tm {};
  ::gmtime_r(&now, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y%m%d-%H%M%S", &tm);
  return out;
}

}  // namespace

CaseStore::Report CaseStore::Check() {
  auto lock = Begin();
  const Paths p = ResolvePaths();
  Report r;
  r.index_size = env_.FileSize(p.index);
  r.content_size = env_.FileSize(p.content);
  if (r.index_size) r.torn_record_bytes = *r.index_size % kRecordSize;
  const uint64_t content = r.content_size.value_or(0);
  const Walk w = WalkRecords(env_, p.index, content, kNone, kNone);
  r.records = w.records;
  r.contiguity = w.problem;
  if (w.problem.empty() && content > w.end) r.uncovered_bytes = content - w.end;
  r.damaged_journal = DamagedJournal();
  if (r.damaged_journal) {
    if (auto j = env_.OpenForRead(*r.damaged_journal)) {
      const UndoJournalState st = ReadUndoJournal(*j);
      r.journal_head_intact = st.sizes.has_value();
      r.journal_ranges = st.sections.size();
      auto idx = env_.OpenForRead(p.index);
      auto dat = env_.OpenForRead(p.content);
      for (size_t i = 0; i < st.sections.size(); ++i) {
        File* f = st.sections[i].file == JournalFile::kIndex ? idx.get() : dat.get();
        if (st.intact[i] || (f != nullptr && SectionUnchanged(st.sections[i], *f)))
          ++r.journal_ranges_intact;
      }
    }
  }
  const fs::path state = StateDir();
  for (const fs::path& d : {dir_, state}) {
    for (const std::string& name : env_.ListDir(d)) {
      if (!IsSetAsideName(name)) continue;
      const fs::path path = d / name;
      r.set_aside.emplace_back(path, env_.FileSize(path).value_or(0));
    }
    if (state == dir_) break;
  }
  std::ranges::sort(r.set_aside);
  return r;
}

fs::path CaseStore::NewRepairFolder() {
  const std::string base = "Vantel-repair-" + Stamp();
  fs::path folder = dir_ / base;
  for (int n = 2; NameExists(folder, env_); ++n) folder = dir_ / (base + "-" + std::to_string(n));
  env_.CreateDirectories(folder);
  return folder;
}

void CaseStore::CopyAside(const fs::path& from, const fs::path& to, uint64_t at, uint64_t count) {
  auto src = env_.OpenForRead(from);
  if (!src) return;
  auto dst = env_.OpenNew(to, 0600);
  if (CopyRange(*src, at, count, *dst, 0) != count)
    throw IoError(from.string() + " became shorter while it was copied");
  dst->Sync();
}

CaseStore::Repair CaseStore::RepairStore() {
  auto lock = Begin();
  const Paths p = ResolvePaths();
  Repair out;
  const std::optional<fs::path> journal = DamagedJournal();
  const auto idx_size = env_.FileSize(p.index);
  const auto dat_size = env_.FileSize(p.content);
  {
    const Walk w = WalkRecords(env_, p.index, dat_size.value_or(0), kNone, kNone);
    const bool whole = w.kept == w.records && dat_size.value_or(0) == w.end &&
                       idx_size.value_or(0) % kRecordSize == 0;
    if (!journal && whole) return out;
  }
  out.changed = true;
  out.folder = NewRepairFolder();
  // Every byte as it stands goes into the folder first.
  if (idx_size) CopyAside(p.index, out.folder / std::string(kIndexFileName), 0, *idx_size);
  if (dat_size) CopyAside(p.content, out.folder / std::string(kContentFileName), 0, *dat_size);
  const fs::path kept_journal = journal ? out.folder / journal->filename() : fs::path();
  env_.SyncDir(out.folder);
  env_.SyncDir(dir_);

  // Written back: what the journal's intact ranges allow. Whatever lies from
  // the first range that could not be restored on is not trusted.
  uint64_t index_limit = kNone;
  uint64_t content_limit = kNone;
  if (journal) {
    auto j = env_.OpenForRead(*journal);
    UndoJournalState st;
    if (j) st = ReadUndoJournal(*j);
    if (st.sizes && idx_size && dat_size) {
      auto idx = env_.OpenForWrite(p.index);
      auto dat = env_.OpenForWrite(p.content);
      const std::vector<bool> ok = ApplyIntactRanges(*j, st, *idx, *dat);
      dat->Sync();
      idx->Sync();
      out.journal_ranges = ok.size();
      for (size_t i = 0; i < ok.size(); ++i) {
        if (ok[i]) {
          ++out.journal_ranges_restored;
          continue;
        }
        uint64_t& limit = st.sections[i].file == JournalFile::kIndex ? index_limit : content_limit;
        limit = std::min(limit, st.sections[i].position);
      }
      // A record is whole only where every byte of it came back.
      if (index_limit != kNone) index_limit -= index_limit % kRecordSize;
    } else if (j && LooksLikeAJournal(*j)) {
      // A journal of the store's whose head is lost in both copies: nothing
      // tells where its edit began, so no case can be trusted to show its
      // own text, and every one goes into the folder. A file that is no
      // journal at all tells nothing either way: the cases in order stay.
      index_limit = 0;
      content_limit = 0;
    }
  }
  // The cases in order from the first stay; the rest goes into the folder.
  const auto dat_now = env_.FileSize(p.content);
  const Walk w = WalkRecords(env_, p.index, dat_now.value_or(0), index_limit, content_limit);
  out.cases_kept = w.kept;
  out.cases_set_aside = w.records - w.kept;
  const uint64_t index_keep = static_cast<uint64_t>(w.kept) * kRecordSize;
  if (const auto now = env_.FileSize(p.index); now && *now > index_keep) {
    CopyAside(p.index, out.folder / "rest.IDX", index_keep, *now - index_keep);
  }
  if (dat_now && *dat_now > w.end) {
    CopyAside(p.content, out.folder / "rest.DAT", w.end, *dat_now - w.end);
    out.bytes_set_aside = *dat_now - w.end;
  }
  env_.SyncDir(out.folder);
  SyncDirs(p);
  if (const auto now = env_.FileSize(p.index); now && *now > index_keep) {
    auto idx = env_.OpenForWrite(p.index);
    idx->Truncate(index_keep);
    idx->Sync();
  }
  if (dat_now && *dat_now > w.end) {
    auto dat = env_.OpenForWrite(p.content);
    dat->Truncate(w.end);
    dat->Sync();
  }
  // Last, the journal joins the copies: the store takes changes again.
  if (journal) {
    env_.Rename(*journal, kept_journal);
    env_.SyncDir(out.folder);
    env_.SyncDir(journal->parent_path());
  }
  return out;
}

}  // namespace kelvari::store
