/*
 * Reads and edits the address book as a list of text lines in which the separator line alone marks
 * where an entry begins. The two readers go through the file line by line, while the writers build
 * the whole new text in memory and put it in place through the copy. Each writer takes the
 * directory's lock before it reads, so its read and its rewrite count as one step for whoever
 * takes the same lock. An index is only a position in the file as it is now: deleting an entry
 * moves every later one down by one.
 */
#include "userdata/address_book.h"

#include <array>

#include "base/file_lock.h"
#include "base/file_util.h"
#include "base/lines.h"
#include "refdata/line_reader.h"

namespace kelvari::userdata {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSeparator = kAddressSeparatorLine;
constexpr size_t kFieldCount = 11;
// Pairs with Fields() by position, and both follow the order of the lines in the file. Since the
// readers ignore the labels, changing the order in both places would still compile and would put
// the values of existing books into the wrong fields.
constexpr std::array<const char*, kFieldCount> kLabels = {
    "ID:",    "Name:",     "Email:",   "HomeTel:", "WorkTel:", "FaxTel:",
    "BpTel:", "PostCode:", "Company:", "Address:", "HomePage:"};

// The pointers lead into `e`, which must outlive the array.
std::array<std::string*, kFieldCount> Fields(AddressEntry& e) {
  return {&e.id,     &e.name,      &e.email,   &e.home_tel, &e.work_tel, &e.fax_tel,
          &e.bp_tel, &e.post_code, &e.company, &e.address,  &e.home_page};
}

bool IsSeparator(std::string_view line) { return line == kSeparator; }

// The value of a labelled line: the part after its first ":" (the whole line
// when it has none).
std::string ValueOf(std::string_view line) {
  // Only the first colon counts and blanks stay: "HomePage:a:b" gives "a:b".
  size_t c = line.find(':');
  return std::string(c == std::string_view::npos ? line : line.substr(c + 1));
}

// The line index of entry `index`'s separator, or lines.size().
size_t SeparatorOf(const std::vector<std::string>& lines, size_t index) {
  size_t seen = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsSeparator(lines[i]) && seen++ == index) return i;
  }
  return lines.size();
}

// The first line after `separator` that is the next entry's separator, or
// lines.size().
size_t EndOfEntry(const std::vector<std::string>& lines, size_t separator) {
  size_t i = separator + 1;
  while (i < lines.size() && !IsSeparator(lines[i])) ++i;
  return i;
}

std::optional<std::vector<std::string>> ReadLines(const fs::path& file, Env& env) {
  auto bytes = ReadFileIfExists(file, env);
  if (!bytes) return std::nullopt;
  return kelvari::lines::SplitFileText(*bytes);
}

void Rewrite(const fs::path& program_dir, const std::vector<std::string>& lines, Env& env) {
  ReplaceFileThroughCopy(program_dir / kAddressBookFileName, program_dir / kAddressBookCopyName,
                         kelvari::lines::JoinCrLfLines(lines), 0600, env);
}

}  // namespace

std::vector<std::string> AddressEntryLines(const AddressEntry& entry) {
  std::vector<std::string> lines;
  lines.emplace_back(kSeparator);
  // Fields() hands out mutable pointers, so it gets a copy of the const entry.
  AddressEntry copy = entry;
  auto fields = Fields(copy);
  for (size_t f = 0; f < kFieldCount; ++f) lines.push_back(kLabels[f] + *fields[f]);
  // ReadAddressEntry drops one empty line at the end of the notes. The one added here is what it
  // drops, so notes that themselves end in a blank line survive: "a", "" is written as "a", "", ""
  // and read back as "a", "".
  if (!entry.notes.empty()) {
    lines.insert(lines.end(), entry.notes.begin(), entry.notes.end());
    lines.emplace_back();
  }
  return lines;
}

std::optional<size_t> SeparatorLineInNotes(const AddressEntry& entry) {
  for (size_t i = 0; i < entry.notes.size(); ++i) {
    if (IsSeparator(entry.notes[i])) return i;
  }
  return std::nullopt;
}

std::vector<std::string> ListAddressIds(const fs::path& program_dir, Env& env) {
  std::vector<std::string> ids;
  auto reader = refdata::LineReader::Open(program_dir / kAddressBookFileName, env);
  if (!reader) return ids;
  auto line = reader->Next();
  while (line) {
    if (!IsSeparator(*line)) {
      line = reader->Next();
      continue;
    }
    // The loop goes on with this line still in hand. If it is another separator it opens the next
    // entry, so two in a row yield an empty ID for the first, and positions in the list keep
    // matching the indexes that ReadAddressEntry takes.
    line = reader->Next();
    // A separator on the last line still opens an (empty) entry.
    ids.push_back(line && !IsSeparator(*line) ? ValueOf(*line) : std::string());
  }
  return ids;
}

std::optional<AddressEntry> ReadAddressEntry(const fs::path& program_dir, size_t index, Env& env) {
  auto reader = refdata::LineReader::Open(program_dir / kAddressBookFileName, env);
  if (!reader) return std::nullopt;
  size_t seen = 0;
  std::optional<std::string> line;
  while ((line = reader->Next())) {
    // Breaking out leaves `line` holding the separator, while running out of lines leaves it
    // empty; the test after the loop tells the two apart.
    if (IsSeparator(*line) && seen++ == index) break;
  }
  if (!line) return std::nullopt;
  AddressEntry entry;
  auto fields = Fields(entry);
  line = reader->Next();
  // A cut-off entry leaves the rest of its fields empty rather than reading
  // the next entry's lines into them.
  for (size_t f = 0; f < kFieldCount && line && !IsSeparator(*line); ++f) {
    *fields[f] = ValueOf(*line);
    line = reader->Next();
  }
  // Whatever follows the eleven fields is notes. For a cut-off entry the field loop has already
  // stopped at a separator or the end, so nothing is added here.
  while (line && !IsSeparator(*line)) {
    entry.notes.push_back(std::move(*line));
    line = reader->Next();
  }
  if (!entry.notes.empty() && entry.notes.back().empty()) entry.notes.pop_back();
  return entry;
}

bool AddAddressEntry(const fs::path& program_dir, const AddressEntry& entry, Env& env) {
  if (entry.id.empty() || SeparatorLineInNotes(entry)) return false;
  const fs::path file = program_dir / kAddressBookFileName;
  // Taken before the read: an entry that another process added between the read and the
  // replacement would otherwise be lost.
  UserFileLock lock(program_dir);
  // A missing file counts as an empty book, so the first entry creates it.
  std::string bytes = ReadFileIfExists(file, env).value_or(std::string());
  // The new entry starts on a line of its own even when the last line of
  // the file has no line end.
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
  bytes += kelvari::lines::JoinCrLfLines(AddressEntryLines(entry));
  ReplaceFileThroughCopy(file, program_dir / kAddressBookCopyName, bytes, 0600, env);
  return true;
}

bool ModifyAddressEntry(const fs::path& program_dir, size_t index, const AddressEntry& entry,
                        Env& env) {
  if (SeparatorLineInNotes(entry)) return false;
  UserFileLock lock(program_dir);
  auto lines = ReadLines(program_dir / kAddressBookFileName, env);
  if (!lines) return false;
  size_t begin = SeparatorOf(*lines, index);
  if (begin == lines->size()) return false;
  size_t end = EndOfEntry(*lines, begin);
  std::vector<std::string> out(lines->begin(), lines->begin() + static_cast<std::ptrdiff_t>(begin));
  std::vector<std::string> entry_lines = AddressEntryLines(entry);
  out.insert(out.end(), entry_lines.begin(), entry_lines.end());
  out.insert(out.end(), lines->begin() + static_cast<std::ptrdiff_t>(end), lines->end());
  Rewrite(program_dir, out, env);
  return true;
}

bool DeleteAddressEntry(const fs::path& program_dir, size_t index, Env& env) {
  const fs::path file = program_dir / kAddressBookFileName;
  UserFileLock lock(program_dir);
  auto lines = ReadLines(file, env);
  if (!lines) return false;
  size_t begin = SeparatorOf(*lines, index);
  if (begin == lines->size()) return false;
  // Entry 0 is known to exist here, so finding no entry 1 means that it is the only one.
  if (index == 0 && SeparatorOf(*lines, 1) == lines->size()) {
    env.Remove(file);
    env.SyncDir(program_dir);
    return true;
  }
  size_t end = EndOfEntry(*lines, begin);
  std::vector<std::string> out(lines->begin(), lines->begin() + static_cast<std::ptrdiff_t>(begin));
  out.insert(out.end(), lines->begin() + static_cast<std::ptrdiff_t>(end), lines->end());
  Rewrite(program_dir, out, env);
  return true;
}

}  // namespace kelvari::userdata
