#ifndef KELVARI_USERDATA_NOTE_MENU_H_
#define KELVARI_USERDATA_NOTE_MENU_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"

// The user's note menus. DimMenu.CFG lists the notes as 40-byte records
// without a header, in the order they were added:
//
//   offset 0   32 bytes  name (menu caption), trimmed, zero-filled, cut to 32
//   offset 32   8 bytes  file stem "M" and the number as seven digits
//
// Note n (1..999) keeps its text in DAT/M000000n.DAT under the program
// directory, lines each followed by CR LF. A new note takes the smallest
// number whose file does not exist, so numbers are reused.
namespace kelvari::userdata {

inline constexpr const char* kNoteMenuFileName = "DimMenu.CFG";
inline constexpr const char* kNoteDirName = "DAT";
inline constexpr size_t kNoteRecordSize = 40;
inline constexpr size_t kNoteNameWidth = 32;
inline constexpr size_t kNoteStemWidth = 8;
inline constexpr int kMaxNoteNumber = 999;

struct NoteMenuItem {
  std::string caption;  // the stored name, zero fill and blanks trimmed
  int number = 0;       // the stem's digits; 0 when they are no number
  friend bool operator==(const NoteMenuItem&, const NoteMenuItem&) = default;
};

// The stored names as the options dialog lists them (each up to its first
// zero byte), in file order. Empty when the file is missing.
std::vector<std::string> ReadNoteNames(const std::filesystem::path& program_dir,
                                       Env& env = PosixEnv());

// The menu items of the notes, in file order. Empty when the file is missing.
std::vector<NoteMenuItem> ReadNoteMenu(const std::filesystem::path& program_dir,
                                       Env& env = PosixEnv());

// DAT/M0000001.DAT for number 1, under the program directory.
std::filesystem::path NoteFilePath(const std::filesystem::path& program_dir, int number);

struct AddedNote {
  std::string name;  // as stored and listed: trimmed, cut to 32 bytes
  int number = 0;
};

// Adds a note: the smallest free number, a record appended to DimMenu.CFG
// (created when missing) and the note's text file created empty (the DAT
// directory too when missing). Nothing is added, and nothing returned, when
// the name is blank, a stored note already has that name (compared as
// stored), or all 999 numbers are taken. IoError on a file failure.
std::optional<AddedNote> AddNote(const std::filesystem::path& program_dir, std::string_view name,
                                 Env& env = PosixEnv());

// Deletes the first note whose trimmed name equals the trimmed `name`: its
// text file (when it exists), then its record (later records move forward).
// False when no record has that name. IoError on a file failure.
bool DeleteNote(const std::filesystem::path& program_dir, std::string_view name,
                Env& env = PosixEnv());

// The lines of a note's text file; empty when the file is missing.
std::vector<std::string> ReadNoteText(const std::filesystem::path& program_dir, int number,
                                      Env& env = PosixEnv());

// Writes a note's lines, each followed by CR LF, replacing the file whole
// (created when missing). IoError on failure; the old text then stays.
void SaveNoteText(const std::filesystem::path& program_dir, int number,
                  const std::vector<std::string>& lines, Env& env = PosixEnv());

}  // namespace kelvari::userdata

#endif  // KELVARI_USERDATA_NOTE_MENU_H_
