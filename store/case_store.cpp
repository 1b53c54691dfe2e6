#include "store/case_store.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "base/file_util.h"
#include "base/io_error.h"
#include "store/file_ops.h"
#include "store/intent_file.h"
#include "store/undo_journal.h"

namespace kelvari::store {
namespace fs = std::filesystem;

namespace {

// Records are read and written in runs of this many (about 1 MB).
constexpr size_t kRecordsPerChunk = 2048;
constexpr int64_t kMaxContentSize = std::numeric_limits<int32_t>::max();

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

int64_t SizeOr(const std::optional<uint64_t>& size, int64_t missing) {
  return size ? static_cast<int64_t>(*size) : missing;
}

// Whether a file that an interrupted append may have touched has a size that
// the append can have left: between its size before and after. A file that
// did not exist before (-1) may be missing again.
bool WithinAppendRange(const std::optional<uint64_t>& now, int64_t before, int64_t after) {
  if (!now) return before < 0;
  int64_t lo = std::min(std::max<int64_t>(before, 0), after);
  int64_t hi = std::max(before, after);
  auto n = static_cast<int64_t>(*now);
  return lo <= n && n <= hi;
}

// A record whose text cannot lie in a content file of `content_size` bytes.
bool TextOutside(const DAray& r, uint64_t content_size) {
  return r.text_offset() < 0 || r.text_length() < 0 ||
         static_cast<uint64_t>(r.text_offset()) + static_cast<uint64_t>(r.text_length()) >
             content_size;
}

template <typename F>
void Quietly(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

// The text of a case being written: bytes in memory or a whole file.
struct CaseStore::Text {
  std::string_view bytes;
  File* file = nullptr;
  uint64_t size = 0;

  void WriteTo(File& dst, uint64_t at) const {
    if (file == nullptr) {
      if (!bytes.empty()) dst.WriteAt(at, bytes);
      return;
    }
    if (CopyRange(*file, 0, size, dst, at) != size) {
      throw IoError("the case text file became shorter while it was copied");
    }
  }
};

CaseStore::CaseStore(fs::path dir, Env& env) : dir_(std::move(dir)), env_(env) {}

fs::path CaseStore::Resolve(std::string_view name) {
  fs::path exact = dir_ / std::string(name);
  if (env_.FileSize(exact)) {
    if (!listed_.empty()) listed_.erase(std::string(name));
    return exact;
  }
  return ResolveByListing(name).value_or(exact);
}

// The directory is listed once for each name, not on every call: every call
// resolves its file names, and a missing Vantel.BAK would otherwise list the
// directory each time. A name found in another letter case is remembered and
// looked for again only when that file has gone; a name not found is not
// looked for again until its file has been seen under the exact name (the
// store creates its files under their exact names).
std::optional<fs::path> CaseStore::ResolveByListing(std::string_view name) {
  const std::string key(name);
  if (auto it = listed_.find(key); it != listed_.end()) {
    if (!it->second || env_.FileSize(*it->second)) return it->second;
  }
  std::optional<fs::path> found;
  for (const std::string& entry : env_.ListDir(dir_)) {
    if (SameNameIgnoringCase(entry, name) && env_.FileSize(dir_ / entry)) {
      found = dir_ / entry;
      break;
    }
  }
  listed_[key] = found;
  return found;
}

CaseStore::Paths CaseStore::ResolvePaths() {
  Paths p;
  p.index = env_.FollowLinks(Resolve(kIndexFileName));
  p.content = env_.FollowLinks(Resolve(kContentFileName));
  p.backup = env_.FollowLinks(Resolve(kBackupFileName));
  p.index_tmp = p.index.parent_path() / std::string(kIndexTempName);
  p.content_tmp = p.content.parent_path() / std::string(kContentTempName);
  return p;
}

// The store's directory and, for files kept elsewhere through links, theirs.
void CaseStore::SyncDirs(const Paths& p) {
  env_.SyncDir(dir_);
  const fs::path a = p.index.parent_path();
  const fs::path b = p.content.parent_path();
  if (a != dir_) env_.SyncDir(a);
  if (b != dir_ && b != a) env_.SyncDir(b);
}

namespace {

std::function<void(const fs::path&)>& DamageReporter() {
  static std::function<void(const fs::path&)> report;
  return report;
}

}  // namespace

void SetDamageReporter(std::function<void(const fs::path&)> report) {
  DamageReporter() = std::move(report);
}

// Where the lock and the journal lie: beside the store's real files. Two
// program directories whose Vantel.IDX (or Vantel.DAT) are links to the same
// files then take the same lock and find each other's journal; a store that
// is no link keeps them in its own directory, as it always did.
fs::path CaseStore::StateDir() {
  for (std::string_view name : {kIndexFileName, kContentFileName}) {
    const fs::path named = Resolve(name);
    const fs::path real = env_.FollowLinks(named);
    if (real != named) return real.parent_path();
  }
  return dir_;
}

namespace {

struct BothLocks : FileLock {
  std::unique_ptr<FileLock> own, shared;
};

}  // namespace

std::unique_ptr<FileLock> CaseStore::Begin() {
  // The program directory's own lock as well, which an earlier version on
  // the same directory takes; always in this order, so no two processes
  // wait on each other.
  auto both = std::make_unique<BothLocks>();
  both->own = env_.Lock(dir_ / std::string(kLockFileName));
  jdir_ = dir_;
  if (const fs::path state = StateDir(); state != dir_) {
    // A directory that cannot hold the lock file (read-only) keeps the lock
    // and the journal in the program directory, as before.
    both->shared = env_.Lock(state / std::string(kLockFileName));
    if (both->shared) jdir_ = state;
  }
  std::unique_ptr<FileLock> lock = std::move(both);
  // A journal an earlier version left in the program directory first.
  if (jdir_ != dir_ && NameExists(dir_ / std::string(kIntentFileName), env_)) {
    const fs::path state = jdir_;
    jdir_ = dir_;
    RecoverLocked();
    jdir_ = state;
  }
  RecoverLocked();
  TellDamageOnce();
  return lock;
}

void CaseStore::TellDamageOnce() {
  if (auto& report = DamageReporter()) {
    if (auto journal = DamagedJournal()) {
      auto once = std::move(report);
      report = nullptr;
      once(*journal);
    }
  }
}

// Readers share the lock, so that a reader holds up a writer only while it
// reads, and several read at once. Only when an interrupted operation left
// something behind does a reader take the exclusive lock, which completes or
// undoes it first (a shared holder must not change the files), and then
// reads under that lock.
std::unique_ptr<FileLock> CaseStore::BeginRead() {
  // The same locks as Begin takes, in the same order, shared.
  auto both = std::make_unique<BothLocks>();
  both->own = env_.LockShared(dir_ / std::string(kLockFileName));
  jdir_ = dir_;
  if (const fs::path state = StateDir(); state != dir_) {
    both->shared = env_.LockShared(state / std::string(kLockFileName));
    if (both->shared) jdir_ = state;
  }
  if (!RecoveryPending(ResolvePaths())) {
    TellDamageOnce();
    return both;
  }
  both.reset();
  return Begin();
}

// Whether RecoverLocked would find anything to do: an intent or journal, the
// copies of a rewrite, or a backup copy of an older installation.
bool CaseStore::RecoveryPending(const Paths& p) {
  return env_.FileSize(JournalPath()) || env_.FileSize(dir_ / std::string(kIntentFileName)) ||
         env_.FileSize(p.index_tmp) || env_.FileSize(p.content_tmp) || env_.FileSize(p.backup);
}

// ---- Recovery

void CaseStore::RecoverLocked() {
  const fs::path jnl = JournalPath();
  Paths p = ResolvePaths();
  std::unique_ptr<File> f = env_.OpenForRead(jnl);
  if (f && env_.FollowLinks(jnl) != jnl) {
    // The store never makes its journal a link: one planted there is not
    // read, and goes (the file it points to stays as it is).
    f.reset();
    env_.Remove(jnl);
    env_.SyncDir(jdir_);
  }
  if (f) {
    const uint64_t size = f->Size();
    std::string head(static_cast<size_t>(std::min<uint64_t>(size, kIntentSize)), '\0');
    head.resize(f->ReadAt(0, head.data(), head.size()));
    if (size == 0) {
      // Created, and nothing written into it yet: its operation had not
      // touched the store files.
      f.reset();
      AbandonRewrite(p);
    } else if (size <= kIntentSize &&
               head.substr(0, kIntentMagic.size()) ==
                   kIntentMagic.substr(0, std::min(head.size(), kIntentMagic.size()))) {
      f.reset();
      std::optional<Intent> intent = DecodeIntent(head);
      if (intent && intent->kind == IntentKind::kAppend) {
        RollBackAppend(*intent, p);
      } else if (intent && intent->kind == IntentKind::kRewrite) {
        RollForwardRewrite(*intent, p);
      } else {
        // A torn intent: its operation had not yet touched the store files.
        AbandonRewrite(p);
      }
    } else {
      UndoEdit(std::move(f), p);
    }
    return;
  }
  // Copies of a rewrite that never got its intent are of no use.
  for (const fs::path& tmp : {p.index_tmp, p.content_tmp}) {
    if (env_.FileSize(tmp)) env_.Remove(tmp);
  }
  RecoverBackup(p);
}

void CaseStore::RollBackAppend(const Intent& in, const Paths& p) {
  const auto idx = env_.FileSize(p.index);
  const auto dat = env_.FileSize(p.content);
  // Sizes outside what the append can have left mean that the files were
  // changed since (another installation, a restored copy): they are left alone.
  if (WithinAppendRange(idx, in.index_before, in.index_after) &&
      WithinAppendRange(dat, in.content_before, in.content_after)) {
    auto restore = [this](const fs::path& path, const std::optional<uint64_t>& now,
                          int64_t before) {
      if (!now) return;
      if (before < 0) {
        env_.Remove(path);
      } else if (static_cast<int64_t>(*now) != before) {
        auto f = env_.OpenForWrite(path);
        f->Truncate(static_cast<uint64_t>(before));
        f->Sync();
      }
    };
    // The record goes first: a record never points past the content file.
    restore(p.index, idx, in.index_before);
    restore(p.content, dat, in.content_before);
  }
  env_.Remove(JournalPath());
  env_.SyncDir(jdir_);
}

void CaseStore::RollForwardRewrite(const Intent& in, const Paths& p) {
  struct Pair {
    fs::path tmp;
    const fs::path& target;
    int64_t before;
    int64_t after;
  };
  const Pair pairs[] = {
      {p.index_tmp, p.index, in.index_before, in.index_after},
      {p.content_tmp, p.content, in.content_before, in.content_after},
  };
  // A copy still waiting to be renamed must be whole, and its target must
  // still be the file the operation started from; otherwise the files were
  // changed since, and the operation is dropped.
  bool intact = true;
  for (const Pair& pr : pairs) {
    if (auto t = env_.FileSize(pr.tmp)) {
      if (static_cast<int64_t>(*t) != pr.after ||
          SizeOr(env_.FileSize(pr.target), -1) != pr.before) {
        intact = false;
      }
    }
  }
  for (const Pair& pr : pairs) {
    if (!env_.FileSize(pr.tmp)) continue;
    if (intact) {
      env_.Rename(pr.tmp, pr.target);
    } else {
      env_.Remove(pr.tmp);
    }
  }
  SyncDirs(p);
  env_.Remove(JournalPath());
  env_.SyncDir(jdir_);
}

// An in-place replace or delete that was interrupted is undone from its
// journal. What the journal is trusted for:
//  - a whole journal that fits the files (sizes the operation can have left)
//    is written back;
//  - a journal that is not whole but whose head verifies is dropped when the
//    store files still are as the head says they were before the operation:
//    it was torn while it was written, before the files were touched; so is
//    one that ends inside its own head (the head is the first write, the
//    files are touched only after the whole journal is on the disk) when
//    what there is of the head agrees with the files;
//  - anything else (the files were touched and the journal cannot put them
//    back, or no head to tell) is kept under a name of its own, and the
//    store refuses every change until it is repaired; reading goes on.
void CaseStore::UndoEdit(std::unique_ptr<File> journal, const Paths& p) {
  const UndoJournalState st = ReadUndoJournal(*journal);
  {
    auto idx = env_.OpenForRead(p.index);
    auto dat = env_.OpenForRead(p.content);
    if (st.whole && idx && dat && UndoFits(st, idx->Size(), dat->Size())) {
      idx.reset();
      dat.reset();
      auto widx = env_.OpenForWrite(p.index);
      auto wdat = env_.OpenForWrite(p.content);
      ApplyUndoJournal(*journal, *widx, *wdat);
      wdat->Sync();
      widx->Sync();
      journal.reset();
      env_.Remove(JournalPath());
      env_.SyncDir(jdir_);
      return;
    }
    if ((st.sizes && StoreUnchanged(st, idx.get(), dat.get())) ||
        (!st.sizes && IsTornHead(*journal, idx ? std::optional(idx->Size()) : std::nullopt,
                                 dat ? std::optional(dat->Size()) : std::nullopt))) {
      journal.reset();
      AbandonRewrite(p);
      return;
    }
  }
  journal.reset();
  SetJournalAside();
}

// The journal goes under a name of its own, never deleted: it may be all
// that is left of the texts the interrupted operation was moving.
void CaseStore::SetJournalAside() {
  const fs::path from = JournalPath();
  fs::path to = jdir_ / std::string(kDamagedJournalName);
  for (int n = 2; NameExists(to, env_); ++n) {
    to = jdir_ / ("Vantel-damaged-" + std::to_string(n) + ".JNL");
  }
  env_.Rename(from, to);
  env_.SyncDir(jdir_);
}

std::optional<fs::path> CaseStore::DamagedJournal() {
  const fs::path state = StateDir();
  for (const fs::path& d : {state, dir_}) {
    for (const std::string& name : env_.ListDir(d)) {
      if (IsDamagedJournalName(name)) return d / name;
    }
    if (state == dir_) break;
  }
  return std::nullopt;
}

bool CaseStore::TakeDamageNotice() {
  if (damage_told_ || !DamagedJournal()) return false;
  damage_told_ = true;
  return true;
}

void CaseStore::RefuseIfDamaged() {
  if (auto j = DamagedJournal()) {
    throw StoreDamaged(
        "the cases cannot be changed until they are repaired: an interrupted edit "
        "left a damaged undo journal, " +
        j->string() + " (run 'kelvari-cli repair'; 'kelvari-cli check' shows more)");
  }
}

// Drops an operation that was not decided: the intent goes first, so that a
// failure on the way leaves either the decided operation (intent and copies,
// finished at the next opening) or only copies without an intent (discarded).
void CaseStore::AbandonRewrite(const Paths& p) {
  env_.Remove(JournalPath());
  env_.SyncDir(jdir_);
  for (const fs::path& tmp : {p.index_tmp, p.content_tmp}) {
    if (env_.FileSize(tmp)) env_.Remove(tmp);
  }
}

void CaseStore::RecoverBackup(const Paths& p) {
  if (!env_.FileSize(p.backup)) return;
  // Best effort: on a read-only directory the files are used as they are.
  Quietly([&] {
    const auto dat = env_.FileSize(p.content);
    if (!dat) {
      // Interrupted between deleting Vantel.DAT and renaming the copy.
      env_.Rename(p.backup, p.content);
      env_.SyncDir(dir_);
      return;
    }
    int64_t expected = 0;
    const auto idx = env_.FileSize(p.index);
    if (idx && *idx >= kRecordSize) {
      auto last = ReadRecordAt(p.index, *idx / kRecordSize - 1);
      if (!last) return;
      expected = static_cast<int64_t>(last->text_offset()) + last->text_length();
    }
    // A content file that agrees with the index makes the copy redundant;
    // one that does not may need the copy to be mended by hand.
    if (expected == static_cast<int64_t>(*dat)) env_.Remove(p.backup);
  });
}

void CaseStore::WriteIntent(const Intent& intent) {
  auto f = CreateJournal();
  f->WriteAt(0, EncodeIntent(intent));
  f->Sync();
  f.reset();
  env_.SyncDir(jdir_);
}

// Whatever holds the journal's name now (a link, a file left by something
// else) goes: the journal is a new file of the store's own, never written
// through a link.
std::unique_ptr<File> CaseStore::CreateJournal() {
  const fs::path path = JournalPath();
  env_.Remove(path);
  return env_.OpenNew(path, 0600);
}

// ---- Reading

std::optional<DAray> CaseStore::ReadRecordAt(const fs::path& index, size_t i) {
  // A position beyond any file's size: its byte offset would wrap around.
  if (i > std::numeric_limits<int64_t>::max() / kRecordSize) return std::nullopt;
  auto f = env_.OpenForRead(index);
  if (!f) return std::nullopt;
  char buf[kRecordSize];
  if (f->ReadAt(static_cast<uint64_t>(i) * kRecordSize, buf, kRecordSize) != kRecordSize) {
    return std::nullopt;
  }
  return DAray::FromBytes(std::string_view(buf, kRecordSize));
}

void CaseStore::ForEachRecord(const std::function<void(size_t, const DAray&)>& fn) {
  ScanIndex([&fn](size_t i, const DAray& r, const Paths&) { fn(i, r); });
}

void CaseStore::ScanIndex(const std::function<void(size_t, const DAray&, const Paths&)>& fn) {
  auto lock = BeginRead();
  ScanIndexLocked(fn);
}

void CaseStore::ScanIndexLocked(const std::function<void(size_t, const DAray&, const Paths&)>& fn) {
  const Paths p = ResolvePaths();
  if (!env_.FileSize(p.content)) return;
  auto f = env_.OpenForRead(p.index);
  if (!f) return;
  const uint64_t n = f->Size() / kRecordSize;
  std::string buf(kRecordsPerChunk * kRecordSize, '\0');
  for (uint64_t first = 0; first < n; first += kRecordsPerChunk) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kRecordsPerChunk, n - first));
    const size_t got = f->ReadAt(first * kRecordSize, buf.data(), count * kRecordSize);
    for (size_t k = 0; k < got / kRecordSize; ++k) {
      fn(static_cast<size_t>(first + k),
         DAray::FromBytes(std::string_view(buf.data() + k * kRecordSize, kRecordSize)), p);
    }
    if (got < count * kRecordSize) break;
  }
}

size_t CaseStore::Count() {
  auto lock = BeginRead();
  auto size = env_.FileSize(ResolvePaths().index);
  return size ? static_cast<size_t>(*size / kRecordSize) : 0;
}

std::optional<DAray> CaseStore::ReadRecord(size_t index) {
  auto lock = BeginRead();
  return ReadRecordAt(ResolvePaths().index, index);
}

std::optional<DAray> CaseStore::ReadLastRecord() {
  auto lock = BeginRead();
  Paths p = ResolvePaths();
  auto idx = env_.FileSize(p.index);
  if (!env_.FileSize(p.content) || !idx || *idx < kRecordSize) return std::nullopt;
  return ReadRecordAt(p.index, static_cast<size_t>(*idx / kRecordSize - 1));
}

std::string CaseStore::ReadText(int32_t offset, int32_t length) {
  auto lock = BeginRead();
  if (offset < 0 || length <= 0) return {};
  auto f = env_.OpenForRead(ResolvePaths().content);
  if (!f) return {};
  const uint64_t size = f->Size();
  const auto begin = static_cast<uint64_t>(offset);
  if (begin >= size) return {};
  std::string out(
      static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(length), size - begin)), '\0');
  out.resize(f->ReadAt(begin, out.data(), out.size()));
  return out;
}

bool CaseStore::IsDamaged(const DAray& record) {
  auto lock = BeginRead();
  return TextOutside(record, env_.FileSize(ResolvePaths().content).value_or(0));
}

std::optional<CaseStore::Found> CaseStore::FindByOffset(int32_t offset) {
  std::optional<Found> found;
  // ForEachRecord has no early exit; the index is small next to the texts.
  ForEachRecord([&](size_t i, const DAray& r) {
    if (!found && r.text_offset() == offset) found = Found{i, r};
  });
  return found;
}

// ---- Append

DAray CaseStore::AppendCase(const DAray& record, const fs::path& text_file) {
  auto f = env_.OpenForRead(text_file);
  if (!f) throw IoError("cannot open " + text_file.string() + ": No such file or directory");
  Text t;
  t.file = f.get();
  t.size = f->Size();
  return Append(record, t);
}

DAray CaseStore::AppendCaseText(const DAray& record, std::string_view text) {
  Text t;
  t.bytes = text;
  t.size = text.size();
  return Append(record, t);
}

DAray CaseStore::Append(const DAray& record, const Text& text) {
  auto lock = Begin();
  RefuseIfDamaged();
  const Paths p = ResolvePaths();
  const auto idx_size = env_.FileSize(p.index);
  auto dat_size = env_.FileSize(p.content);
  const uint64_t n = idx_size ? *idx_size / kRecordSize : 0;
  // Where the texts that the records cover end.
  uint64_t end = 0;
  if (n > 0) {
    auto last = ReadRecordAt(p.index, static_cast<size_t>(n - 1));
    if (!last) throw IoError("cannot read the last record of " + p.index.string());
    // A damaged last record tells nothing about where the texts end: the new
    // text goes after every byte there is, and the store stays usable.
    end = TextOutside(*last, dat_size.value_or(0)) ? dat_size.value_or(0)
                                                   : static_cast<uint64_t>(last->text_offset()) +
                                                         static_cast<uint64_t>(last->text_length());
  }
  if (dat_size && *dat_size > end) {
    SaveUncoveredBytes(p, end, *dat_size);
    dat_size = end;
  }
  const auto new_offset = static_cast<int64_t>(end);
  if (new_offset + static_cast<int64_t>(text.size) > kMaxContentSize) {
    throw IoError("the case texts would grow beyond 2 GB in " + p.content.string());
  }
  DAray stored = record;
  stored.set_text_offset(static_cast<int32_t>(new_offset));
  stored.set_text_length(static_cast<int32_t>(text.size));

  Intent in;
  in.kind = IntentKind::kAppend;
  in.index_before = SizeOr(idx_size, -1);
  in.content_before = SizeOr(dat_size, -1);
  in.index_after = static_cast<int64_t>((n + 1) * kRecordSize);
  in.content_after = new_offset + static_cast<int64_t>(text.size);
  try {
    WriteIntent(in);
    {
      // The text is written where the index says the next one begins, which
      // is the end of a content file that agrees with its index.
      auto dat = env_.OpenForWrite(p.content);
      text.WriteTo(*dat, static_cast<uint64_t>(new_offset));
      if (static_cast<int64_t>(dat->Size()) != in.content_after) {
        dat->Truncate(static_cast<uint64_t>(in.content_after));
      }
      dat->Sync();
    }
    {
      // The record follows its text, so that it never points at bytes that
      // are not on the disk; a torn record left at the end is overwritten.
      auto idx = env_.OpenForWrite(p.index);
      idx->WriteAt(n * kRecordSize, stored.view());
      if (static_cast<int64_t>(idx->Size()) != in.index_after) {
        idx->Truncate(static_cast<uint64_t>(in.index_after));
      }
      idx->Sync();
    }
    env_.Remove(JournalPath());
    env_.SyncDir(jdir_);
  } catch (...) {
    // Should the undo fail as well, the intent stays and the next opening
    // undoes the append.
    Quietly([&] { RollBackAppend(in, p); });
    throw;
  }
  last_appended_ = static_cast<size_t>(n);
  return stored;
}

// Bytes at the end of the content file that no record covers hold the texts
// of cases whose records were lost (an index restored from an older copy, a
// record cut off by hand). The next text would be written over them: they are
// first added to the end of the recovery file beside the store and flushed,
// and only then cut from the content file. An interruption in between leaves
// them in both places, never in neither.
void CaseStore::SaveUncoveredBytes(const Paths& p, uint64_t end, uint64_t size) {
  const fs::path rec = dir_ / std::string(kRecoveredFileName);
  const uint64_t count = size - end;
  {
    auto src = env_.OpenForRead(p.content);
    if (!src) throw IoError("cannot open " + p.content.string());
    auto dst = OpenOwnFile(rec);
    if (CopyRange(*src, end, count, *dst, dst->Size()) != count) {
      throw IoError(p.content.string() + " became shorter while it was copied");
    }
    dst->Sync();
  }
  env_.SyncDir(dir_);
  {
    auto dat = env_.OpenForWrite(p.content);
    dat->Truncate(end);
    dat->Sync();
  }
  moved_ = MovedBytes{count, rec};
}

std::optional<CaseStore::MovedBytes> CaseStore::TakeMovedBytes() {
  std::optional<MovedBytes> out = std::move(moved_);
  moved_.reset();
  return out;
}

bool IsDamagedJournalName(std::string_view name) {
  const auto lower = [](std::string_view v) {
    std::string out(v);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  const std::string n = lower(name);
  return n.starts_with("vantel-damaged") && n.ends_with(".jnl");
}

std::string DamagedStoreMessage(const fs::path& journal) {
  return "an edit of the cases was interrupted after it had begun to change the case files, and "
         "the undo journal that would put them back is damaged (it is kept as " +
         journal.string() +
         "). The cases can still be read, but adding, editing, deleting and importing cases is "
         "refused until 'kelvari-cli repair' has restored what the journal allows and set the "
         "rest aside (it deletes nothing); 'kelvari-cli check' shows the state of the case files.";
}

std::string DamagedStoreText() {
  return "上次修改卦例时被中断，卦例文件已改了一部分，而能把它恢复原状的撤销日志已损坏"
         "（已另存，未删除）。现在仍可查看卦例，但在修复以前不能增加、修改、删除或导入卦例。"
         "请在终端运行“kelvari-cli repair”：它按日志中完好的部分恢复卦例文件，其余部分另存，"
         "不删除任何内容；“kelvari-cli check”显示卦例文件的状态。日志文件：";
}

std::string MovedBytesText(uint64_t count) {
  return "卦例内容文件 Vantel.DAT 的末尾有 " + std::to_string(count) +
         " 个字节不属于任何卦例（其记录已丢失），已移到下面的文件中保存：";
}

// ---- Replace and delete

// The first record with both the offset and the length: a case of length 0
// shares its offset with the next case, which the length tells apart.
CaseStore::Matcher CaseStore::AtOffset(int32_t offset, int32_t length) {
  return [offset, length](const DAray& r) {
    return r.text_offset() == offset && r.text_length() == length;
  };
}

// The first record equal to the caller's copy in every byte.
CaseStore::Matcher CaseStore::SameRecord(const DAray& record) {
  return [record](const DAray& r) { return r == record; };
}

std::optional<DAray> CaseStore::ReplaceCase(int32_t old_offset, int32_t old_length,
                                            const DAray& record, const fs::path& text_file) {
  auto f = env_.OpenForRead(text_file);
  if (!f) throw IoError("cannot open " + text_file.string() + ": No such file or directory");
  Text t;
  t.file = f.get();
  t.size = f->Size();
  return Rewrite(AtOffset(old_offset, old_length), std::nullopt, &record, &t);
}

std::optional<DAray> CaseStore::ReplaceCaseText(int32_t old_offset, int32_t old_length,
                                                const DAray& record, std::string_view text) {
  Text t;
  t.bytes = text;
  t.size = text.size();
  return Rewrite(AtOffset(old_offset, old_length), std::nullopt, &record, &t);
}

std::optional<DAray> CaseStore::ReplaceCase(const DAray& old_record, const DAray& record,
                                            const fs::path& text_file, std::optional<size_t> at) {
  auto f = env_.OpenForRead(text_file);
  if (!f) throw IoError("cannot open " + text_file.string() + ": No such file or directory");
  Text t;
  t.file = f.get();
  t.size = f->Size();
  return Rewrite(SameRecord(old_record), at, &record, &t);
}

bool CaseStore::DeleteCase(const DAray& record, std::optional<size_t> at) {
  return Rewrite(SameRecord(record), at, nullptr, nullptr).has_value();
}

// The first record that `is_target` accepts: the one at `at` when it does
// (one record read), else the first from the start.
std::optional<CaseStore::Found> CaseStore::FindTarget(const Paths& p, uint64_t n,
                                                      const Matcher& is_target,
                                                      std::optional<size_t> at) {
  if (at && *at < n) {
    if (auto r = ReadRecordAt(p.index, *at); r && is_target(*r)) return Found{*at, *r};
  }
  auto idx = env_.OpenForRead(p.index);
  if (!idx) return std::nullopt;
  std::string buf(kRecordsPerChunk * kRecordSize, '\0');
  for (uint64_t first = 0; first < n; first += kRecordsPerChunk) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kRecordsPerChunk, n - first));
    const size_t got = idx->ReadAt(first * kRecordSize, buf.data(), count * kRecordSize);
    for (size_t k = 0; k < got / kRecordSize; ++k) {
      auto r = DAray::FromBytes(std::string_view(buf.data() + k * kRecordSize, kRecordSize));
      if (is_target(r)) return Found{static_cast<size_t>(first + k), r};
    }
    if (got < count * kRecordSize) break;
  }
  return std::nullopt;
}

namespace {

// Copies `count` records from `src` to `dst`, each with its text offset moved
// by `delta`, a run of records at a time.
void CopyRecordsMoved(File& src, uint64_t src_at, File& dst, uint64_t dst_at, uint64_t count,
                      int64_t delta) {
  std::string buf;
  for (uint64_t first = 0; first < count; first += kRecordsPerChunk) {
    const uint64_t run = std::min<uint64_t>(kRecordsPerChunk, count - first);
    buf.resize(static_cast<size_t>(run * kRecordSize));
    if (src.ReadAt(src_at + first * kRecordSize, buf.data(), buf.size()) != buf.size()) {
      throw IoError("the index became shorter while its records were moved");
    }
    for (uint64_t k = 0; k < run; ++k) {
      char* raw = buf.data() + k * kRecordSize;
      DAray r = DAray::FromBytes(std::string_view(raw, kRecordSize));
      r.set_text_offset(static_cast<int32_t>(r.text_offset() + delta));
      std::copy_n(r.view().data(), kRecordSize, raw);
    }
    dst.WriteAt(dst_at + first * kRecordSize, buf);
  }
}

}  // namespace

// Replace (replacement given) or delete (none), in place: only the bytes from
// the edited case on change, and the texts are back to back, so the content
// file changes from the old text's offset to its end (only the text itself
// when its length stays), and the index in the edited record and, when the
// later texts move, in the later records' offsets (a delete moves every later
// record down). The old bytes of exactly those ranges go into the undo
// journal first, flushed with its name; an interruption after that is undone
// from the journal, one before it left the store files untouched. Editing a
// recent case, the usual edit, thus costs what lies after it, not the store.
std::optional<DAray> CaseStore::Rewrite(const Matcher& is_target, std::optional<size_t> at,
                                        const DAray* replacement, const Text* text) {
  auto lock = Begin();
  RefuseIfDamaged();
  const Paths p = ResolvePaths();
  const auto idx_size = env_.FileSize(p.index);
  const auto dat_size = env_.FileSize(p.content);
  if (!idx_size || !dat_size) return std::nullopt;
  const uint64_t n = *idx_size / kRecordSize;
  const std::optional<Found> found = FindTarget(p, n, is_target, at);
  if (!found) return std::nullopt;
  int32_t offset = found->record.text_offset();
  int32_t length = found->record.text_length();
  // A damaged record's text lies outside the content file: cutting by it
  // would cut other cases' bytes. It can be deleted, which leaves the content
  // file and every other record as they are; it cannot be replaced.
  if (TextOutside(found->record, *dat_size)) {
    if (replacement != nullptr) return std::nullopt;
    offset =
        static_cast<int32_t>(std::min<uint64_t>(*dat_size, static_cast<uint64_t>(kMaxContentSize)));
    length = 0;
  }
  const uint64_t new_length = text != nullptr ? text->size : 0;
  const uint64_t tail_begin = static_cast<uint64_t>(offset) + static_cast<uint64_t>(length);
  const uint64_t content_after = *dat_size - static_cast<uint64_t>(length) + new_length;
  if (static_cast<int64_t>(content_after) > kMaxContentSize) {
    throw IoError("the case texts would grow beyond 2 GB in " + p.content.string());
  }
  const int64_t delta = static_cast<int64_t>(new_length) - length;
  DAray stored;
  if (replacement != nullptr) {
    stored = *replacement;
    stored.set_text_offset(offset);
    stored.set_text_length(static_cast<int32_t>(new_length));
  }
  const uint64_t k = found->index;
  // A torn record at the end of the index is dropped, as an append drops it.
  const uint64_t index_after = (replacement != nullptr ? n : n - 1) * kRecordSize;
  // The content bytes that change: none for a delete of an empty text.
  const uint64_t content_from = static_cast<uint64_t>(offset);
  const uint64_t content_count =
      delta != 0 ? *dat_size - content_from : static_cast<uint64_t>(length);
  const bool content_changes = text != nullptr || delta != 0;

  const fs::path journal = JournalPath();
  // Until the first store byte is written, a failure leaves the store files
  // as they were: the journal is then simply dropped.
  bool touched = false;
  try {
    uint64_t index_at = 0;    // where the journal holds the old records (delete)
    uint64_t content_at = 0;  // and the old content bytes
    {
      auto idx = env_.OpenForRead(p.index);
      auto dat = env_.OpenForRead(p.content);
      if (!idx || !dat) throw IoError("cannot open " + (idx ? p.content : p.index).string());
      auto out = CreateJournal();
      UndoJournalWriter w(*out,
                          {static_cast<int64_t>(*idx_size), static_cast<int64_t>(*dat_size),
                           static_cast<int64_t>(index_after), static_cast<int64_t>(content_after)});
      if (replacement != nullptr) {
        w.AddBytes(JournalFile::kIndex, k * kRecordSize, kRecordSize);
        if (delta != 0 && k + 1 < n) {
          w.AddFields(JournalFile::kIndex, (k + 1) * kRecordSize + field::kTextOffsetOffset,
                      kRecordSize, n - k - 1);
        }
        if (*idx_size > index_after)
          w.AddBytes(JournalFile::kIndex, index_after, *idx_size - index_after);
      } else {
        w.AddBytes(JournalFile::kIndex, k * kRecordSize, *idx_size - k * kRecordSize);
      }
      if (content_count > 0) w.AddBytes(JournalFile::kContent, content_from, content_count);
      const std::vector<uint64_t> at = w.Write(*idx, *dat);
      if (replacement == nullptr) index_at = at.front();
      if (content_count > 0) content_at = at.back();
      out->Sync();
    }
    // The journal's name must be on the disk before the store files change.
    env_.SyncDir(jdir_);
    auto old = env_.OpenForRead(journal);
    if (!old) throw IoError("cannot open " + journal.string());
    touched = true;
    if (content_changes) {
      // The later texts come from the journal's copy, so that no order of
      // writing can overwrite a text before it was moved.
      auto dat = env_.OpenForWrite(p.content);
      if (text != nullptr) text->WriteTo(*dat, content_from);
      if (delta != 0) {
        const uint64_t later = *dat_size - tail_begin;
        if (CopyRange(*old, content_at + static_cast<uint64_t>(length), later, *dat,
                      content_from + new_length) != later) {
          throw IoError("the undo journal became shorter while the texts were moved");
        }
      }
      if (dat->Size() != content_after) dat->Truncate(content_after);
      dat->Sync();
    }
    {
      auto idx = env_.OpenForWrite(p.index);
      if (replacement != nullptr) {
        idx->WriteAt(k * kRecordSize, stored.view());
        if (delta != 0)
          CopyRecordsMoved(*idx, (k + 1) * kRecordSize, *idx, (k + 1) * kRecordSize, n - k - 1,
                           delta);
      } else {
        CopyRecordsMoved(*old, index_at + kRecordSize, *idx, k * kRecordSize, n - k - 1, delta);
      }
      if (idx->Size() != index_after) idx->Truncate(index_after);
      idx->Sync();
    }
    old.reset();
    env_.Remove(journal);
    env_.SyncDir(jdir_);
  } catch (...) {
    // Undone at once from the journal (one whose store files were not
    // touched yet is simply dropped); should that fail as well, the next
    // opening undoes it.
    Quietly([&] {
      if (touched) {
        RecoverLocked();
      } else {
        env_.Remove(journal);
        env_.SyncDir(jdir_);
      }
    });
    throw;
  }
  if (replacement == nullptr) return found->record;
  return stored;
}

// ---- Scratch file

fs::path CaseStore::ScratchPath() { return Resolve(kScratchFileName); }

// Not flushed: the scratch file only carries the text into the append or
// replace that follows, which copies it and flushes its own copy. A flush here
// would add a wait on the disk to every save and make nothing safer.
//
// Made anew each time, exclusively: a link planted under its name goes, and
// nothing is written through it.
void CaseStore::WriteScratch(std::string_view text) {
  const fs::path path = ScratchPath();
  env_.Remove(path);
  auto f = env_.OpenNew(path, 0600);
  if (!text.empty()) f->WriteAt(0, text);
}

// A file of the store's own that is added to (the recovery file): opened when
// it is a regular file under that very name, created exclusively when the
// name is free, and refused when the name is a link (or anything else), so
// that nothing is ever written through a link to some other file.
std::unique_ptr<File> CaseStore::OpenOwnFile(const fs::path& path) {
  if (!NameExists(path, env_)) return env_.OpenNew(path, 0600);
  if (!env_.FileSize(path) || env_.FollowLinks(path) != path) {
    throw IoError("cannot write " + path.string() +
                  ": it is a symbolic link or no regular file; move it away");
  }
  return env_.OpenForWrite(path);
}

}  // namespace kelvari::store
