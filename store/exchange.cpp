#include "store/exchange.h"

#include <limits>

#include "base/file_util.h"
#include "base/io_error.h"
#include "base/lines.h"
#include "store/file_ops.h"

namespace kelvari::store {
namespace fs = std::filesystem;

namespace {

// The names of the file format's temporary files. Several processes of the
// user share the private directory (the desktop program importing a handed
// over file while a script imports others), so every operation makes files of
// its own under these names with a unique part, and removes them again.
constexpr std::string_view kExportTempName = "yiexport.dat";
constexpr std::string_view kImportTextName = "TsTemp.DAT";

// The largest text a store can hold (offsets and lengths are 32-bit): no
// exported file is longer, so a longer one is no case file.
constexpr uint64_t kMaxText = std::numeric_limits<int32_t>::max();

// A temporary file of one operation, created exclusively and removed when the
// operation ends (whichever way).
class OwnTempFile {
 public:
  OwnTempFile(Env& env, const fs::path& dir, std::string_view name) : env_(env) {
    // A clash of unique names is left to chance only a few times.
    for (int attempt = 0;; ++attempt) {
      path_ = dir / UniqueFileName(name);
      try {
        file_ = env_.OpenNew(path_, 0600);
        return;
      } catch (const IoError&) {
        if (attempt == 3 || env_.KindOf(path_) == FileKind::kMissing) throw;
      }
    }
  }
  // An operation that fails on its way leaves its file to the destructor.
  ~OwnTempFile() {
    if (removed_) return;
    file_.reset();
    try {
      env_.Remove(path_);
    } catch (...) {
    }
  }
  OwnTempFile(const OwnTempFile&) = delete;
  OwnTempFile& operator=(const OwnTempFile&) = delete;

  const fs::path& path() const { return path_; }
  File& file() { return *file_; }
  // Closes the file (it stays until Remove or the object goes).
  void Close() { file_.reset(); }
  // Removes the file at the end of a successful operation; a failure here is
  // reported like any other.
  void Remove() {
    file_.reset();
    env_.Remove(path_);
    removed_ = true;
  }
  // The file has been renamed away: there is nothing to remove.
  void Forget() { removed_ = true; }

 private:
  Env& env_;
  fs::path path_;
  std::unique_ptr<File> file_;
  bool removed_ = false;
};

}  // namespace

void RemoveStaleExchangeFiles(Env& env, const fs::path& temp_dir) {
  try {
    for (const std::string& entry : env.ListDir(temp_dir)) {
      for (std::string_view name : {kImportTextName, kExportTempName}) {
        const std::optional<long> owner = UniqueNameOwner(entry, name);
        if (owner && !ProcessRuns(*owner)) env.Remove(temp_dir / entry);
      }
    }
  } catch (const IoError&) {
    // Left for the next one: the operation itself is what matters now.
  }
}

std::string FormatErrorText() { return "文件格式错误！"; }

std::string NotAFileText() { return "这不是普通文件，不能导入！"; }

ImportResult ImportCaseFile(CaseStore& store, const fs::path& file, const fs::path& temp_dir) {
  Env& env = store.env();
  RemoveStaleExchangeFiles(env, temp_dir);
  ImportResult result;
  // A pipe, socket or device would block the open or never end: refused
  // before it is opened.
  switch (env.KindOf(file)) {
    case FileKind::kMissing:
      return result;  // kNotOpened
    case FileKind::kOther:
      result.outcome = ImportOutcome::kNotAFile;
      return result;
    case FileKind::kRegular:
    case FileKind::kDirectory:
      break;
  }
  std::unique_ptr<File> src;
  try {
    src = env.OpenForRead(file);
  } catch (const IoError&) {
    src = nullptr;
  }
  if (!src) return result;  // kNotOpened

  const uint64_t size = src->Size();
  if (size < kRecordSize || size - kRecordSize > kMaxText) {
    result.outcome = ImportOutcome::kFormatError;
    return result;
  }
  std::string head(kRecordSize, '\0');
  head.resize(src->ReadAt(0, head.data(), head.size()));
  if (head.size() < kRecordSize || head.compare(0, kRecordTag.size(), kRecordTag) != 0) {
    result.outcome = ImportOutcome::kFormatError;
    return result;
  }
  // The text is copied first, so that a file that another program is writing
  // is read once, as it stands now.
  OwnTempFile text(env, temp_dir, kImportTextName);
  CopyRange(*src, kRecordSize, size - kRecordSize, text.file(), 0);
  src.reset();
  text.file().Sync();
  text.Close();
  result.record = store.AppendCase(DAray::FromBytes(head), text.path());
  result.position = store.LastAppendedPosition().value_or(0);
  result.outcome = ImportOutcome::kImported;
  text.Remove();
  return result;
}

void ExportCaseFile(Env& env, const DAray& record, const std::vector<std::string>& lines,
                    const fs::path& dest, const fs::path& temp_dir) {
  RemoveStaleExchangeFiles(env, temp_dir);
  const FileKind kind = env.KindOf(dest);
  if (kind != FileKind::kMissing && kind != FileKind::kRegular) {
    throw IoError("cannot export to " + dest.string() +
                  ": it exists and is not a regular file (a pipe, device, socket or directory)");
  }
  OwnTempFile lines_file(env, temp_dir, kExportTempName);
  {
    const std::string text = kelvari::lines::JoinCrLfLines(lines);
    if (!text.empty()) lines_file.file().WriteAt(0, text);
    lines_file.file().Sync();
  }
  // The new file is made complete beside the old one, under a name of its own,
  // and then takes its name.
  // A failure there is told by the name the user gave, not by the name of
  // the file on its way.
  const fs::path dest_dir = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
  try {
    OwnTempFile out(env, dest_dir, dest.filename().string() + "~");
    out.file().WriteAt(0, record.view());
    CopyRange(lines_file.file(), 0, lines_file.file().Size(), out.file(), kRecordSize);
    out.file().Sync();
    out.Close();
    env.Rename(out.path(), dest);
    out.Forget();
    env.SyncDir(dest_dir);
  } catch (const IoError& e) {
    const std::string_view what = e.what();
    const size_t reason = what.rfind(": ");
    throw IoError("cannot write " + dest.string() +
                  (reason == std::string_view::npos ? ": " + std::string(what)
                                                    : std::string(what.substr(reason))));
  }
  lines_file.Remove();
}

}  // namespace kelvari::store
