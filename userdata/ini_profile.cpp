/*
 * Keeps an INI text as a list of parsed lines, each with its original text, so that a rewrite
 * changes only the lines that were set or removed. IniProfile puts a file behind such a document:
 * each read loads and parses the file again, and the typed writes all end in WriteString, which
 * loads, changes and saves under the directory's lock. Save takes no lock itself, so a caller with
 * several changes should use Update and not pair Load with Save.
 */
#include "userdata/ini_profile.h"

#include <charconv>
#include <limits>

#include "base/file_lock.h"
#include "base/file_util.h"
#include "base/gbk.h"
#include "base/lines.h"

namespace kelvari::userdata {
namespace fs = std::filesystem;

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view CutAtLineBreak(std::string_view v) { return v.substr(0, v.find_first_of("\r\n")); }

// Accepts only keys that Parse would give back unchanged. Outer blanks would be trimmed, a leading
// "[" would make a section line and a leading ";" a comment, and a key "a=b" set to 1 would read
// back as key "a" with value "b=1".
bool ValidKey(std::string_view key) {
  std::string_view t = gbk::Trim(key);
  return !t.empty() && t.size() == key.size() &&
         key.find_first_of("=\r\n") == std::string_view::npos && key[0] != '[' && key[0] != ';';
}

bool ValidSection(std::string_view section) {
  std::string_view t = gbk::Trim(section);
  return !t.empty() && t.size() == section.size() &&
         section.find_first_of("]\r\n") == std::string_view::npos;
}

}  // namespace

IniDocument::Line IniDocument::Parse(std::string_view text) {
  Line line;
  line.text = std::string(text);
  std::string_view t = gbk::Trim(text);
  if (t.starts_with('[')) {
    // A section line without "]" is still accepted, its name running to the end of the line; text
    // after a "]" is ignored.
    size_t close = t.find(']');
    line.is_section = true;
    line.section = std::string(
        gbk::Trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
    return line;
  }
  if (t.starts_with(';')) return line;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return line;
  std::string_view key = gbk::Trim(t.substr(0, eq));
  if (key.empty()) return line;
  std::string_view value = gbk::Trim(t.substr(eq + 1));
  // The size test keeps a lone quote from serving as both the opening and the closing one. One
  // pair is removed, after trimming, so blanks inside the quotes are kept.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  line.is_key = true;
  line.key = std::string(key);
  line.value = std::string(value);
  return line;
}

IniDocument::IniDocument(std::string_view bytes) {
  for (const std::string& l : kelvari::lines::SplitFileText(bytes)) lines_.push_back(Parse(l));
}

std::optional<std::pair<size_t, size_t>> IniDocument::SectionRange(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].is_section || !SameName(lines_[i].section, section)) continue;
    // The section ends at the next section line of whatever name, so a later section of the same
    // name is not reached.
    size_t end = i + 1;
    while (end < lines_.size() && !lines_[end].is_section) ++end;
    return std::make_pair(i + 1, end);
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  auto range = SectionRange(section);
  if (!range) return std::nullopt;
  for (size_t i = range->first; i < range->second; ++i) {
    if (lines_[i].is_key && SameName(lines_[i].key, key)) return lines_[i].value;
  }
  return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!ValidSection(section) || !ValidKey(key)) return false;
  std::string text = std::string(key) + "=" + std::string(CutAtLineBreak(value));
  auto range = SectionRange(section);
  if (!range) {
    // Sets a new section off with a blank line, unless the document is empty or already ends in
    // one.
    if (!lines_.empty() && !gbk::Trim(lines_.back().text).empty()) lines_.push_back(Parse(""));
    lines_.push_back(Parse("[" + std::string(section) + "]"));
    lines_.push_back(Parse(text));
    return true;
  }
  size_t last_content = range->first;  // insert after the section's last non-blank line
  for (size_t i = range->first; i < range->second; ++i) {
    if (lines_[i].is_key && SameName(lines_[i].key, key)) {
      // The whole line is replaced, so the key takes the caller's spelling and any quotes around
      // the old value go.
      lines_[i] = Parse(text);
      return true;
    }
    if (!gbk::Trim(lines_[i].text).empty()) last_content = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last_content), Parse(text));
  return true;
}

bool IniDocument::Remove(std::string_view section, std::string_view key) {
  auto range = SectionRange(section);
  if (!range) return false;
  for (size_t i = range->first; i < range->second; ++i) {
    if (lines_[i].is_key && SameName(lines_[i].key, key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      // Returns at once because the erase has made `range` out of date.
      return true;
    }
  }
  return false;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  auto range = SectionRange(section);
  if (!range) return keys;
  for (size_t i = range->first; i < range->second; ++i) {
    if (lines_[i].is_key) keys.push_back(lines_[i].key);
  }
  return keys;
}

std::string IniDocument::Serialize() const {
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  // Written from `text`, never from the parsed parts, so comments, quotes and spacing in untouched
  // lines survive.
  for (const Line& l : lines_) texts.push_back(l.text);
  return lines::JoinCrLfLines(texts);
}

std::optional<int> ParseProfileInteger(std::string_view text) {
  text = gbk::Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" stays decimal and then fails at the "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // std::from_chars accepts a minus sign itself, so without this test "--5" would come out as 5.
  if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // The whole text must be used up: "12abc" gives nothing, not 12.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) v = -v;
  // The range is checked after the sign is applied, in the wider type. So -2147483648 passes,
  // although 2147483648 alone does not fit an int.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(v);
}

IniDocument IniProfile::Load() const {
  auto bytes = ReadFileIfExists(file_, *env_);
  return bytes ? IniDocument(*bytes) : IniDocument();
}

void IniProfile::Save(const IniDocument& doc) {
  // The copy lies in the file's own directory, as a rename cannot cross file systems.
  const fs::path copy = file_.parent_path() / UniqueFileName(file_.filename().string() + ".tmp~");
  ReplaceFileThroughCopy(file_, copy, doc.Serialize(), 0600, *env_);
}

std::string IniProfile::ReadString(std::string_view section, std::string_view key,
                                   std::string_view default_value) const {
  auto v = Load().Get(section, key);
  // A key that is present with an empty value returns the empty string, not the default.
  return v ? *v : std::string(default_value);
}

int IniProfile::ReadInteger(std::string_view section, std::string_view key,
                            int default_value) const {
  auto v = Load().Get(section, key);
  if (!v) return default_value;
  return ParseProfileInteger(*v).value_or(default_value);
}

bool IniProfile::ReadBool(std::string_view section, std::string_view key,
                          bool default_value) const {
  // The default passes through as 1 or 0, so a value that is no integer, such as "true", yields
  // the default too.
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

void IniProfile::Update(const std::function<void(IniDocument&)>& change) {
  UserFileLock lock(file_.parent_path());
  IniDocument doc = Load();
  // Runs with the lock held, on what the file holds now. If `change` throws, Save is not reached
  // and the file stays as it was.
  change(doc);
  Save(doc);
}

bool IniProfile::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  UserFileLock lock(file_.parent_path());
  IniDocument doc = Load();
  // A refused name returns before Save, so the file is not even rewritten.
  if (!doc.Set(section, key, value)) return false;
  Save(doc);
  return true;
}

bool IniProfile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniProfile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

}  // namespace kelvari::userdata
