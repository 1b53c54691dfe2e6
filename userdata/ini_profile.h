#ifndef KELVARI_USERDATA_INI_PROFILE_H_
#define KELVARI_USERDATA_INI_PROFILE_H_

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"

// Settings files in the INI form of the platform the program grew up on:
// "[section]" lines and "key=value" lines; section and key names compare
// without regard to ASCII case, blanks around names and values are ignored,
// a value in matching quotes loses them, and the first section and first key
// of a name win. Lines that are neither (comments, blanks) are kept as they
// are when the file is rewritten. Values are stored as the bytes given (code
// page 936 text in the core); integers in decimal, booleans as 1 and 0, and
// any integer other than 0 reads as true.
//
//   IniProfile tessli(ConfigDir() / kPrivateProfileName);
//   bool gu_shi = tessli.ReadBool("TESSLY", "GuShi", true);
namespace kelvari::userdata {

// An INI text in memory.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string_view bytes);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Sets a key, adding it at the end of its section (the section at the end
  // of the document when missing). A value is one line: it is cut at its
  // first CR or LF. False, changing nothing, for a name that an INI line
  // cannot hold (empty, or holding "=", "[" first, "]" in a section name, or
  // a line break).
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes a key; false when it was not there.
  bool Remove(std::string_view section, std::string_view key);
  // The key names of a section in file order (empty when there is none).
  std::vector<std::string> Keys(std::string_view section) const;

  // The text, every line ending in CR LF.
  std::string Serialize() const;

 private:
  struct Line {
    std::string text;     // the line as written
    std::string section;  // for a section line: its name
    std::string key;      // for a key line: its name
    std::string value;    // for a key line: its value
    bool is_section = false;
    bool is_key = false;
  };
  static Line Parse(std::string_view text);
  // [begin, end) of the lines that belong to the first section of the name
  // (after its section line); nothing when there is none.
  std::optional<std::pair<size_t, size_t>> SectionRange(std::string_view section) const;

  std::vector<Line> lines_;
};

// One INI file, read afresh for every read and rewritten whole for every
// write (through a temporary file, flushed and renamed, with permission bits
// for the user only: the files hold personal details and the password
// digest). A missing file reads as empty; IoError when it exists but cannot
// be read, or cannot be written.
class IniProfile {
 public:
  explicit IniProfile(std::filesystem::path file, Env& env = PosixEnv())
      : file_(std::move(file)), env_(&env) {}
  const std::filesystem::path& path() const { return file_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;
  // A decimal (or "0x" hexadecimal) integer, with sign; the default when the
  // key is missing or its value is no integer that fits.
  int ReadInteger(std::string_view section, std::string_view key, int default_value) const;
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;

  // False (nothing written) for a name that an INI line cannot hold.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);

  // For several keys in one rewrite: `change` gets the document as the file
  // holds it now and changes it; the file is then rewritten once. Another
  // process's rewrite waits meanwhile (a lock on the directory's user files),
  // so that no key that it writes is lost.
  void Update(const std::function<void(IniDocument&)>& change);
  IniDocument Load() const;
  // Rewrites the file with `doc` as it stands (what another process wrote
  // since `doc` was loaded is replaced).
  void Save(const IniDocument& doc);

 private:
  std::filesystem::path file_;
  Env* env_;
};

// Parses an integer the way the profile reads one; nothing for anything else.
std::optional<int> ParseProfileInteger(std::string_view text);

}  // namespace kelvari::userdata

#endif  // KELVARI_USERDATA_INI_PROFILE_H_
