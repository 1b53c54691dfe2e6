#ifndef KELVARI_APP_FILE_ASSOCIATION_H_
#define KELVARI_APP_FILE_ASSOCIATION_H_

#include <filesystem>
#include <optional>
#include <string>

// The desktop's association of case files (*.tsd) with the program. An
// installed program brings its own launcher entry and MIME type (in
// <prefix>/share). A portable or build-tree program writes a desktop entry
// "TesslyFile.desktop" and the MIME type into the user's data directory at
// its first start. That per-user entry wins over an installed one, so it
// never outlives the program it names: a program that finds it naming
// another program, or one that is gone, writes its own in its place (or
// removes it when an installed entry is there to take over), and an
// installed program removes it. An entry of the older form, which listed the
// path three times ("%f %f %f"), is mended, since launchers that pass one
// file per field code made it open nothing.
namespace kelvari::app {

inline constexpr const char* kDesktopEntryName = "TesslyFile.desktop";
inline constexpr const char* kMimeType = "application/x-tessly-case";
inline constexpr const char* kMimePackageName = "kelvari-tessly.xml";
// The installed launcher entry's name (also the program's AppStream id).
inline constexpr const char* kLauncherEntryName = "org.example.kelvari.desktop";

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path UserDataHome();

// Whether the program in `exe_dir` is an installed one: its prefix holds
// the launcher entry (share/applications beside its bin/).
bool ProgramIsInstalled(const std::filesystem::path& exe_dir);

// The program a desktop entry's Exec line starts; nothing without one.
std::optional<std::filesystem::path> EntryProgram(const std::string& entry);

// Whether an installed launcher entry exists: in the share/applications
// folder of the prefix of the executables in `exe_dir`, or in one of the
// system data directories ($XDG_DATA_DIRS, by default /usr/local/share and
// /usr/share).
bool InstalledEntryPresent(const std::filesystem::path& exe_dir);

// The desktop entry's text for the program at `executable`.
std::string DesktopEntryText(const std::filesystem::path& executable);
// The shared-mime-info package that names *.tsd files.
std::string MimePackageText();

// Brings the per-user association under `data_home` up to date for the
// program at `executable`:
// - an installed program (`program_is_installed`) removes the entry and the
//   per-user MIME type it superseded;
// - an entry naming another program or a missing one is replaced by this
//   program's, or removed when an installed entry is present;
// - an entry naming this program is mended when of the older form;
// - with no entry, both files are written unless an installed entry exists.
// Returns whether it changed anything (the caller then refreshes the
// desktop's databases). IoError when the files cannot be written.
bool RegisterFileAssociation(const std::filesystem::path& data_home,
                             const std::filesystem::path& executable,
                             bool installed_entry_present = false,
                             bool program_is_installed = false);

}  // namespace kelvari::app

#endif  // KELVARI_APP_FILE_ASSOCIATION_H_
