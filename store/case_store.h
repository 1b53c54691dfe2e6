#ifndef KELVARI_STORE_CASE_STORE_H_
#define KELVARI_STORE_CASE_STORE_H_

// The case store: the index Vantel.IDX (one 468-byte record per case, see
// index_record.h) and the content file Vantel.DAT (the case texts back to back,
// in record order, without gaps) in the program directory. A record is
// identified by its text offset: the operations that look a record up take the
// first record whose offset equals the given one, and whose length (or whole
// record) equals the caller's as well, so that a case of length 0, which
// shares its offset with the next case, and a caller's stale copy are told
// apart; nothing changes when no record qualifies.
//
// Crash safety. No interruption of an append, a replace or a delete (a crash,
// a kill, a power cut, a full disk, a failed write, rename or delete) loses or
// damages a stored case: at the next call on the store, by this process or
// another, the two files are byte for byte as they were before the operation
// or as they are after it. The file formats are unchanged; the means are:
//  - an append writes the text, then the record, at the positions the index
//    gives, after a small intent file (Vantel.JNL) has recorded the old sizes;
//    until the intent file is gone, the next opening cuts both files back;
//  - a replace or delete changes both files in place, from the edited case
//    on, after an undo journal in the same file (see undo_journal.h) holds the
//    old bytes of every range it writes and the old sizes; the next opening
//    writes them back from a whole journal and drops a torn one (the files
//    were not touched yet). It costs what lies after the edited case;
//  - copies under temporary names (Vantel.DA~, Vantel.IX~) with an intent
//    marking the rewrite as decided are what earlier versions left from an
//    interrupted replace or delete: the next opening finishes the renames of
//    a decided rewrite and discards the copies of an undecided one;
//  - every step is flushed (files and directory) before the next relies on it;
//  - each changing call takes an exclusive lock (Vantel.LCK) between
//    processes, so the desktop program and the command-line tool never
//    interleave, and first completes or undoes whatever an interrupted
//    operation left behind; a reading call takes the same lock shared (many
//    readers at once, no writer meanwhile), exclusive only when something
//    interrupted is left to complete or undo. A caller that writes what it
//    read to a pipe or a terminal does so after the call has returned,
//    never from inside a callback: a reader that nobody reads must not hold
//    up every writer. A
//    Vantel.BAK left by an interrupted delete or replace of an older
//    installation becomes Vantel.DAT again when Vantel.DAT is missing, is
//    removed when Vantel.DAT agrees with the index, and is otherwise kept.
// After an IoError from a changing call the store is whole, as before or as
// after the operation: a caller that keeps records in memory reloads them.
//
// File names are matched without regard to letter case (a store copied from
// another installation may name its files "VANTEL.IDX"). All calls throw
// IoError when a file cannot be read or written. Not thread-safe: one thread
// uses one CaseStore.
//
//   CaseStore store(ProgramDir());
//   DAray stored = store.AppendCaseText(DAray(record), text);  // offset, length set
//   std::string text = store.ReadText(stored);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/io_error.h"
#include "store/index_record.h"
#include "store/record_array.h"

namespace kelvari::store {

struct Intent;  // intent_file.h

inline constexpr std::string_view kIndexFileName = "Vantel.IDX";
inline constexpr std::string_view kContentFileName = "Vantel.DAT";
inline constexpr std::string_view kBackupFileName = "Vantel.BAK";
inline constexpr std::string_view kScratchFileName = "Temp.DAT";
inline constexpr std::string_view kIntentFileName = "Vantel.JNL";
inline constexpr std::string_view kLockFileName = "Vantel.LCK";
inline constexpr std::string_view kIndexTempName = "Vantel.IX~";
inline constexpr std::string_view kContentTempName = "Vantel.DA~";
inline constexpr std::string_view kRecoveredFileName = "Vantel-recovered.TXT";
// Where an undo journal that cannot be trusted is kept ("Vantel-damaged-2.JNL"
// and so on when that name is taken).
inline constexpr std::string_view kDamagedJournalName = "Vantel-damaged.JNL";
bool IsDamagedJournalName(std::string_view name);

// Thrown by every changing call while the store holds a damaged journal.
class StoreDamaged : public IoError {
 public:
  using IoError::IoError;
};

// What happened and what to do, in plain words, naming the kept journal:
// in English for the command line, and in code page 936 for the windows.
std::string DamagedStoreMessage(const std::filesystem::path& journal);
std::string DamagedStoreText();

// Called once per process, the first time a call on any store finds it
// refusing changes, with the kept journal: for a program whose only place to
// say so is its error output (the command line). Nothing is called when unset.
void SetDamageReporter(std::function<void(const std::filesystem::path& journal)> report);

class CaseStore {
 public:
  explicit CaseStore(std::filesystem::path dir, Env& env = PosixEnv());

  const std::filesystem::path& dir() const { return dir_; }
  Env& env() { return env_; }

  // ---- Reading

  // Every record in file order; empty unless both Vantel.IDX and Vantel.DAT
  // exist. A torn partial record at the end of the index is not a record.
  std::vector<DAray> LoadAll();
  // The same records in an array made for a large index (see
  // record_array.h), read in a few parallel runs when it is large.
  RecordArray LoadRecords();
  // The same records, one at a time, without holding them all; `fn` gets
  // the 0-based position and the record. `fn` must not call the store (the
  // store's lock is held meanwhile).
  void ForEachRecord(const std::function<void(size_t, const DAray&)>& fn);
  // Number of whole records in the index (0 when it is missing).
  size_t Count();
  // The record at a 0-based position; nothing when there is none.
  std::optional<DAray> ReadRecord(size_t index);
  // The last record, read by seeking to it; nothing unless both files exist
  // and the index holds a record.
  std::optional<DAray> ReadLastRecord();
  // Bytes [offset, offset + length) of Vantel.DAT, clipped to the file (a
  // damaged record yields what exists, a negative offset or length nothing).
  std::string ReadText(int32_t offset, int32_t length);
  std::string ReadText(const DAray& record) {
    return ReadText(record.text_offset(), record.text_length());
  }

  // Whether the record's text cannot lie in the content file as it stands (a
  // negative offset or length, or a text past its end).
  bool IsDamaged(const DAray& record);

  struct Found {
    size_t index;
    DAray record;
  };
  // The first record whose text offset is `offset`.
  std::optional<Found> FindByOffset(int32_t offset);
  // The first record equal to `record` in every byte: the one at `position`
  // when it is (one record read), else the first found from the start.
  std::optional<Found> FindRecord(const DAray& record, size_t position);

  // Both files as they stand, read in place (mapped where the system allows),
  // under the store's lock: the index cut to whole records, and the content
  // file. Nothing happens unless both files exist. `fn` must not call the
  // store, and the bytes are valid only during the call.
  struct Bytes {
    std::string_view index;
    std::string_view content;
  };
  void WithBytes(const std::function<void(const Bytes&)>& fn);

  // Every record with its text, in file order, under one lock and with each
  // file opened once; texts are clipped as ReadText clips them. `fn` must not
  // call the store.
  void ForEachCase(const std::function<void(size_t, const DAray&, std::string_view)>& fn);

  // ---- Changing

  // Append case: stores `record` with its offset set to the end of the last
  // record's text (0 for the first case) and its length to the text's, the
  // text taken from `text_file` (the editor's Temp.DAT) or given. Both files
  // are created when missing. Returns the record as stored. IoError when the
  // content file would grow beyond 2 GB (offsets are 32-bit), the store unchanged.
  // After a damaged last record (a negative offset or length, or a text past
  // the end of the content file) the text goes at the content file's end.
  DAray AppendCase(const DAray& record, const std::filesystem::path& text_file);
  DAray AppendCaseText(const DAray& record, std::string_view text);
  // The 0-based position at which this object's last append stored its case
  // (nothing before the first): the case's number to report, which a count
  // taken afterwards is not while other programs append too.
  std::optional<size_t> LastAppendedPosition() const { return last_appended_; }

  // Appends many cases in one operation (a load, a merge): `count` cases
  // whose texts hold `text_bytes` bytes together, each handed over in turn
  // by `next` (record and text; the record's offset and length are set
  // here). They go after the last case as one append does: an interruption
  // at any point leaves the store as it was before the first of them.
  // IoError, with nothing stored, when `next` hands over another number of
  // cases or bytes than announced. `next` must not call the store.
  using NextCase = std::function<bool(DAray& record, std::string& text)>;
  void AppendCases(size_t count, uint64_t text_bytes, const NextCase& next);

  // Runs `fn` with the paths of the index and the content file (symbolic
  // links followed) while the store's lock is held, after an interrupted
  // operation was completed or undone: what `fn` reads of them is one state
  // of the store (a backup), and what it renames into their place replaces
  // them whole (a restore). `fn` must not call the store.
  void WithFilesLocked(const std::function<void(const std::filesystem::path& index,
                                                const std::filesystem::path& content)>& fn);

  // Replace case: the first case stored at `old_offset` with `old_length`
  // gets `record` (every field) at the same offset and the new text; every
  // later text moves by the difference of the lengths and the records
  // follow. Nothing changes and nothing is returned when no record has that
  // offset and length (the caller's copy is stale). Returns the record as stored.
  std::optional<DAray> ReplaceCase(int32_t old_offset, int32_t old_length, const DAray& record,
                                   const std::filesystem::path& text_file);
  std::optional<DAray> ReplaceCaseText(int32_t old_offset, int32_t old_length, const DAray& record,
                                       std::string_view text);
  // The same for the first record equal to `old_record` in every byte.
  // `at`, the position where the caller saw it, is looked at first (one
  // record read instead of a scan from the start).
  std::optional<DAray> ReplaceCase(const DAray& old_record, const DAray& record,
                                   const std::filesystem::path& text_file,
                                   std::optional<size_t> at = std::nullopt);

  // Delete case: removes the first record equal to `record` in every byte,
  // and its text, and moves every later text down. False, with nothing
  // changed, when no record equals it (the caller's copy is stale). A damaged
  // record (its text not inside the content file) goes alone: the content
  // file and every other record stay as they are.
  // `at` as for ReplaceCase.
  bool DeleteCase(const DAray& record, std::optional<size_t> at = std::nullopt);

  // Bytes at the end of Vantel.DAT that no record covers (the texts of cases
  // whose records were lost) are never written over: the append that finds
  // them first adds them to the end of Vantel-recovered.TXT beside the store.
  // The caller says so once, from what this returns (then nothing, until it
  // happens again).
  struct MovedBytes {
    uint64_t count = 0;
    std::filesystem::path file;
  };
  std::optional<MovedBytes> TakeMovedBytes();

  // An interrupted replace or delete whose journal cannot be trusted (damaged
  // after it had begun to change the store files, or unreadable) leaves the
  // journal under kDamagedJournalName and the store refusing every change
  // (StoreDamaged) until Repair; reading still works. The kept journal, when
  // there is one (found without taking the lock).
  std::optional<std::filesystem::path> DamagedJournal();
  // True once per CaseStore while the store is in that state, for the caller
  // that says so once.
  bool TakeDamageNotice();

  // ---- Checking and repairing (store_repair.cpp)

  struct Report {
    size_t records = 0;
    std::optional<uint64_t> index_size;    // nothing: missing
    std::optional<uint64_t> content_size;  // nothing: missing
    uint64_t torn_record_bytes = 0;        // a partial record at the end of the index
    // Empty when the texts lie back to back in record order and the content
    // file ends with the last one; else the first thing that does not.
    std::string contiguity;
    uint64_t uncovered_bytes = 0;  // at the end of the content file, no record's
    // The kept journal of an interrupted edit, and what it still allows.
    std::optional<std::filesystem::path> damaged_journal;
    bool journal_head_intact = false;
    size_t journal_ranges = 0;
    size_t journal_ranges_intact = 0;  // old bytes all there, or the range unchanged
    // Files and folders the store has set aside (recovered texts, an older
    // version's backup, the copies of earlier repairs), with their sizes.
    std::vector<std::pair<std::filesystem::path, uint64_t>> set_aside;
  };
  // The store's state, after the usual recovery; changes nothing else.
  Report Check();

  struct Repair {
    bool changed = false;          // false: nothing to repair
    std::filesystem::path folder;  // where the copies went (Vantel-repair-...)
    size_t journal_ranges = 0;
    size_t journal_ranges_restored = 0;
    size_t cases_kept = 0;
    size_t cases_set_aside = 0;
    uint64_t bytes_set_aside = 0;
  };
  // Brings the store back to a state it can be changed in again, deleting no
  // byte: the index, the content file and the kept journal are first copied
  // (the journal moved) into a new folder Vantel-repair-<time> beside them;
  // then the journal's intact ranges are written back (and the old sizes, for
  // a file whose every range came back); then the cases are kept from the
  // first on as long as their records and texts are in order and lie before
  // anything the journal could not restore, and the records and texts after
  // them go into that folder too (rest.IDX, rest.DAT), so that the store is
  // whole again. Nothing changes when the store is whole and holds no journal.
  Repair RepairStore();

  // ---- The editor's scratch file

  // Temp.DAT in the store's directory (an existing file of that name in
  // another letter case is used).
  std::filesystem::path ScratchPath();
  // Writes the text to Temp.DAT, replacing what it held.
  void WriteScratch(std::string_view text);

 private:
  // The store files, symbolic links followed, and the copies of a rewrite,
  // which lie beside the file they replace (a rename cannot leave its file
  // system, and renaming onto a link would replace the link).
  struct Paths {
    std::filesystem::path index;
    std::filesystem::path content;
    std::filesystem::path backup;
    std::filesystem::path index_tmp;
    std::filesystem::path content_tmp;
  };
  struct Text;

  std::unique_ptr<FileLock> Begin();
  std::filesystem::path StateDir();
  std::filesystem::path JournalPath() const { return jdir_ / std::string(kIntentFileName); }
  std::unique_ptr<FileLock> BeginRead();
  void TellDamageOnce();
  // The records in file order under the lock, with the resolved paths.
  void ScanIndex(const std::function<void(size_t, const DAray&, const Paths&)>& fn);
  void ScanIndexLocked(const std::function<void(size_t, const DAray&, const Paths&)>& fn);
  std::filesystem::path Resolve(std::string_view name);
  std::optional<std::filesystem::path> ResolveByListing(std::string_view name);
  Paths ResolvePaths();
  void RecoverLocked();
  bool RecoveryPending(const Paths& p);
  void RollBackAppend(const Intent& intent, const Paths& p);
  void RollForwardRewrite(const Intent& intent, const Paths& p);
  void AbandonRewrite(const Paths& p);
  void SyncDirs(const Paths& p);
  void SaveUncoveredBytes(const Paths& p, uint64_t end, uint64_t size);
  void RecoverBackup(const Paths& p);
  void WriteIntent(const Intent& intent);
  std::optional<DAray> ReadRecordAt(const std::filesystem::path& index, size_t i);
  DAray Append(const DAray& record, const Text& text);
  using Matcher = std::function<bool(const DAray&)>;
  static Matcher AtOffset(int32_t offset, int32_t length);
  static Matcher SameRecord(const DAray& record);
  std::optional<Found> FindTarget(const Paths& p, uint64_t n, const Matcher& is_target,
                                  std::optional<size_t> at);
  std::optional<DAray> Rewrite(const Matcher& is_target, std::optional<size_t> at,
                               const DAray* replacement, const Text* text);
  void UndoEdit(std::unique_ptr<File> journal, const Paths& p);
  std::filesystem::path NewRepairFolder();
  void CopyAside(const std::filesystem::path& from, const std::filesystem::path& to, uint64_t at,
                 uint64_t count);
  void SetJournalAside();
  void RefuseIfDamaged();
  std::unique_ptr<File> CreateJournal();
  std::unique_ptr<File> OpenOwnFile(const std::filesystem::path& path);

  std::filesystem::path dir_;
  // The directory of the lock and the journal (StateDir), set by Begin.
  std::filesystem::path jdir_ = dir_;
  Env& env_;
  std::optional<MovedBytes> moved_;
  std::optional<size_t> last_appended_;
  bool damage_told_ = false;
  // Names resolved by listing the directory (nothing: not there).
  std::map<std::string, std::optional<std::filesystem::path>> listed_;
};

// What the desktop program says about moved bytes (code page 936), followed
// by the recovery file's path.
std::string MovedBytesText(uint64_t count);

}  // namespace kelvari::store

#endif  // KELVARI_STORE_CASE_STORE_H_
