#ifndef KELVARI_USERDATA_ADDRESS_BOOK_H_
#define KELVARI_USERDATA_ADDRESS_BOOK_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/env.h"

// The address book User.DAT: a text file of CR LF lines holding entries one
// after another. An entry is the separator line "<<<<<<<<$$$>>>>>>>>", eleven
// labelled lines ("ID:", "Name:", "Email:", "HomeTel:", "WorkTel:", "FaxTel:",
// "BpTel:", "PostCode:", "Company:", "Address:", "HomePage:", each followed by
// its value), then the notes, one line each, closed by one empty line (no
// lines at all without notes). Readers take the eleven lines by position and
// keep the part after the first ":" (the label is not checked), so a value
// may itself hold ":". Entries are numbered from 0 in file order; entry i
// begins at the (i+1)-th separator line.
//
// Every change rewrites the file through User.BAK, which is flushed and then
// renamed over User.DAT: an interruption leaves the old or the new book.
namespace kelvari::userdata {

inline constexpr const char* kAddressBookFileName = "User.DAT";
inline constexpr const char* kAddressBookCopyName = "User.BAK";
// The line that opens every entry.
inline constexpr const char* kAddressSeparatorLine = "<<<<<<<<$$$>>>>>>>>";

struct AddressEntry {
  std::string id;
  std::string name;
  std::string email;
  std::string home_tel;
  std::string work_tel;
  std::string fax_tel;
  std::string bp_tel;  // pager or mobile
  std::string post_code;
  std::string company;
  std::string address;
  std::string home_page;
  std::vector<std::string> notes;  // the notes memo's lines
  friend bool operator==(const AddressEntry&, const AddressEntry&) = default;
};

// The IDs of all entries in file order (the book's list). Empty when the file
// is missing. IoError when it cannot be read.
std::vector<std::string> ListAddressIds(const std::filesystem::path& program_dir,
                                        Env& env = PosixEnv());

// Entry `index`, or nothing when there is no such entry (or no file). Fields
// that the file lacks (a cut-off entry) are empty. The notes come back as
// lines, so a modify dialog receives them directly.
std::optional<AddressEntry> ReadAddressEntry(const std::filesystem::path& program_dir, size_t index,
                                             Env& env = PosixEnv());

// The 0-based index of the first notes line that equals the separator line,
// if any. Such a line would end the entry there when the book is read back
// (the rest of the notes becoming an entry of their own), so the writers
// below refuse an entry that has one.
std::optional<size_t> SeparatorLineInNotes(const AddressEntry& entry);

// Appends an entry (the file is created when missing). Nothing is written,
// and false returned, when the ID is empty or a notes line is the separator.
bool AddAddressEntry(const std::filesystem::path& program_dir, const AddressEntry& entry,
                     Env& env = PosixEnv());

// Replaces entry `index` by `entry` (whose ID may be empty); every other line
// is kept. False, writing nothing, when there is no such entry or a notes
// line of `entry` is the separator.
bool ModifyAddressEntry(const std::filesystem::path& program_dir, size_t index,
                        const AddressEntry& entry, Env& env = PosixEnv());

// Deletes entry `index`. When it is the book's only entry the file itself is
// deleted; otherwise the entry's lines are left out and every other line kept.
// False when there is no such entry.
bool DeleteAddressEntry(const std::filesystem::path& program_dir, size_t index,
                        Env& env = PosixEnv());

// The lines that an entry is written as (separator, eleven labelled lines,
// the notes and their closing empty line).
std::vector<std::string> AddressEntryLines(const AddressEntry& entry);

}  // namespace kelvari::userdata

#endif  // KELVARI_USERDATA_ADDRESS_BOOK_H_
