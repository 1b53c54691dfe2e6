#include "userdata/note_menu.h"

#include <algorithm>
#include <cstdio>

#include "base/file_lock.h"
#include "base/file_util.h"
#include "base/gbk.h"
#include "base/lines.h"
#include "refdata/line_reader.h"

namespace kelvari::userdata {
namespace fs = std::filesystem;

namespace {

std::string_view NameField(std::string_view record) {
  return gbk::UpToZero(record.substr(0, kNoteNameWidth));
}

std::string_view StemField(std::string_view record) {
  return gbk::UpToZero(record.substr(kNoteNameWidth, kNoteStemWidth));
}

std::string Stem(int number) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "M%07d", number);
  return buf;
}

// The number of a stem "M" + seven digits; nothing for any other stem.
std::optional<int> StrictStemNumber(std::string_view stem) {
  if (stem.size() != kNoteStemWidth || stem[0] != 'M') return std::nullopt;
  int n = 0;
  for (char c : stem.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The digits after the leading "M" read as a decimal number; 0 when they are
// none or anything else is there.
int StemNumber(std::string_view stem) {
  if (stem.size() < 2) return 0;
  int n = 0;
  for (char c : stem.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Creates an empty file that must not exist yet.
void CreateEmptyFile(const fs::path& p, Env& env) {
  env.OpenNew(p, 0600);
  env.SyncDir(p.parent_path());
}

}  // namespace

std::vector<std::string> ReadNoteNames(const fs::path& program_dir, Env& env) {
  std::vector<std::string> names;
  auto reader = refdata::RecordReader::Open(program_dir / kNoteMenuFileName, kNoteRecordSize, env);
  if (!reader) return names;
  while (auto r = reader->Next()) names.emplace_back(NameField(*r));
  return names;
}

std::vector<NoteMenuItem> ReadNoteMenu(const fs::path& program_dir, Env& env) {
  std::vector<NoteMenuItem> items;
  auto reader = refdata::RecordReader::Open(program_dir / kNoteMenuFileName, kNoteRecordSize, env);
  if (!reader) return items;
  while (auto r = reader->Next()) {
    items.push_back({std::string(gbk::Trim(NameField(*r))), StemNumber(StemField(*r))});
  }
  return items;
}

fs::path NoteFilePath(const fs::path& program_dir, int number) {
  return program_dir / kNoteDirName / (Stem(number) + ".DAT");
}

std::optional<AddedNote> AddNote(const fs::path& program_dir, std::string_view name, Env& env) {
  const std::string stored = gbk::CutToWidth(gbk::Trim(name), kNoteNameWidth);
  if (stored.empty()) return std::nullopt;
  const fs::path menu = program_dir / kNoteMenuFileName;
  UserFileLock lock(program_dir);
  const std::string old = ReadFileIfExists(menu, env).value_or(std::string());
  const std::vector<std::string_view> records = refdata::SplitRecords(old, kNoteRecordSize);
  for (std::string_view r : records) {
    if (gbk::Trim(NameField(r)) == stored) return std::nullopt;
  }
  // Every name counts as taken, a dangling link or a directory too: the new
  // note's file is created where nothing is.
  const std::vector<std::string> taken = env.ListDir(program_dir / kNoteDirName);
  int number = 0;
  for (int n = 1; n <= kMaxNoteNumber; ++n) {
    if (std::ranges::find(taken, NoteFilePath(program_dir, n).filename().string()) == taken.end()) {
      number = n;
      break;
    }
  }
  if (number == 0) return std::nullopt;

  std::string record(kNoteRecordSize, '\0');
  record.replace(0, stored.size(), stored);
  record.replace(kNoteNameWidth, kNoteStemWidth, Stem(number));
  std::string out;
  for (std::string_view r : records) out += r;  // a torn tail is dropped
  out += record;
  env.CreateDirectories(program_dir / kNoteDirName);
  ReplaceFileAtomically(menu, out, env);
  CreateEmptyFile(NoteFilePath(program_dir, number), env);
  return AddedNote{stored, number};
}

bool DeleteNote(const fs::path& program_dir, std::string_view name, Env& env) {
  const fs::path menu = program_dir / kNoteMenuFileName;
  UserFileLock lock(program_dir);
  auto old = ReadFileIfExists(menu, env);
  if (!old) return false;
  const std::vector<std::string_view> records = refdata::SplitRecords(*old, kNoteRecordSize);
  const std::string_view wanted = gbk::Trim(name);
  size_t hit = records.size();
  for (size_t i = 0; i < records.size(); ++i) {
    if (gbk::Trim(NameField(records[i])) == wanted) {
      hit = i;
      break;
    }
  }
  if (hit == records.size()) return false;
  // The file is named from the number, never from the stored bytes as a path:
  // a stem that is no "M" + seven digits names no file to delete.
  if (auto n = StrictStemNumber(StemField(records[hit]))) {
    const fs::path file = NoteFilePath(program_dir, *n);
    if (NameExists(file, env)) {
      env.Remove(file);
      // Made durable before the record goes: a power cut must not bring back
      // the file of a note that is no longer listed.
      env.SyncDir(file.parent_path());
    }
  }
  std::string out;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i != hit) out += records[i];
  }
  ReplaceFileAtomically(menu, out, env);
  return true;
}

std::vector<std::string> ReadNoteText(const fs::path& program_dir, int number, Env& env) {
  std::vector<std::string> lines;
  auto reader = refdata::LineReader::Open(NoteFilePath(program_dir, number), env);
  if (!reader) return lines;
  while (auto l = reader->Next()) lines.push_back(std::move(*l));
  return lines;
}

void SaveNoteText(const fs::path& program_dir, int number, const std::vector<std::string>& lines,
                  Env& env) {
  env.CreateDirectories(program_dir / kNoteDirName);
  ReplaceFileAtomically(NoteFilePath(program_dir, number), kelvari::lines::JoinCrLfLines(lines),
                        env);
}

}  // namespace kelvari::userdata
