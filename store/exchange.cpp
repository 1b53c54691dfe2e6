#include "store/exchange.h"

#include <limits>

#include "base/io_error.h"
#include "store/file_ops.h"

namespace kelvari::store {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExportTempName = "yiexport.dat";
constexpr std::string_view kImportCopyName = "Vantel.DAT";
constexpr std::string_view kImportTextName = "TsTemp.DAT";

// The largest text a store can hold (offsets and lengths are 32-bit): no
// exported file is longer, so a longer one is no case file.
constexpr uint64_t kMaxText = std::numeric_limits<int32_t>::max();

std::unique_ptr<File> CreateEmpty(Env& env, const fs::path& path) {
  auto f = env.OpenForWrite(path);
  if (f->Size() != 0) f->Truncate(0);
  return f;
}

}  // namespace

std::string FormatErrorText() { return "文件格式错误！"; }

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

ImportResult ImportCaseFile(CaseStore& store, const fs::path& file, const fs::path& temp_dir) {
  Env& env = store.env();
  ImportResult result;
  std::unique_ptr<File> src;
  try {
    src = env.OpenForRead(file);
  } catch (const IoError&) {
    src = nullptr;
  }
  if (!src) return result;  // kNotOpened

  // A copy first, so that a file that another program is writing is read once,
  // as it stands now.
  const fs::path copy_path = temp_dir / std::string(kImportCopyName);
  const fs::path text_path = temp_dir / std::string(kImportTextName);
  const uint64_t size = src->Size();
  if (size < kRecordSize || size - kRecordSize > kMaxText) {
    result.outcome = ImportOutcome::kFormatError;
    return result;
  }
  {
    auto copy = CreateEmpty(env, copy_path);
    const uint64_t copied = CopyRange(*src, 0, size, *copy, 0);
    src.reset();
    auto text = CreateEmpty(env, text_path);
    if (copied > kRecordSize) CopyRange(*copy, kRecordSize, copied - kRecordSize, *text, 0);
    text->Sync();
    // The copy keeps only the record.
    copy->Truncate(std::min<uint64_t>(copied, kRecordSize));
    copy->Sync();
  }
  std::string head(kRecordSize, '\0');
  {
    auto copy = env.OpenForRead(copy_path);
    if (!copy) throw IoError("cannot open " + copy_path.string());
    head.resize(copy->ReadAt(0, head.data(), head.size()));
  }
  if (head.size() < kRecordSize || head.compare(0, kRecordTag.size(), kRecordTag) != 0) {
    result.outcome = ImportOutcome::kFormatError;
    return result;
  }
  result.record = store.AppendCase(DAray::FromBytes(head), text_path);
  result.outcome = ImportOutcome::kImported;
  return result;
}

void ExportCaseFile(Env& env, const DAray& record, const std::vector<std::string>& lines,
                    const fs::path& dest, const fs::path& temp_dir) {
  const fs::path lines_path = temp_dir / std::string(kExportTempName);
  {
    auto f = CreateEmpty(env, lines_path);
    const std::string text = JoinLinesCrLf(lines);
    if (!text.empty()) f->WriteAt(0, text);
    f->Sync();
  }
  // The new file is made complete beside the old one and then takes its name.
  fs::path tmp = dest;
  tmp += "~";
  try {
    {
      env.Remove(tmp);
      auto out = env.OpenNew(tmp);
      out->WriteAt(0, record.view());
      auto lines_file = env.OpenForRead(lines_path);
      if (!lines_file) throw IoError("cannot open " + lines_path.string());
      CopyRange(*lines_file, 0, lines_file->Size(), *out, kRecordSize);
      out->Sync();
    }
    env.Rename(tmp, dest);
    env.SyncDir(dest.has_parent_path() ? dest.parent_path() : fs::path("."));
  } catch (...) {
    try {
      env.Remove(tmp);
    } catch (...) {
    }
    throw;
  }
}

}  // namespace kelvari::store
