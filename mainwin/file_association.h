#ifndef KELVARI_MAINWIN_FILE_ASSOCIATION_H_
#define KELVARI_MAINWIN_FILE_ASSOCIATION_H_

#include <filesystem>
#include <string>

// The desktop's association of case files (*.tsd) with the program: a
// desktop entry "TesslyFile.desktop" that opens a file by passing its path
// three times, and a MIME type for the files, both in the user's data
// directory. Like the original registration it is written only when absent:
// an existing entry is never changed, even after the program has moved.
namespace kelvari::mainwin {

inline constexpr const char* kDesktopEntryName = "TesslyFile.desktop";
inline constexpr const char* kMimeType = "application/x-tessly-case";

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path UserDataHome();

// The desktop entry's text for the program at `executable`.
std::string DesktopEntryText(const std::filesystem::path& executable);
// The shared-mime-info package that names *.tsd files.
std::string MimePackageText();

// Writes both files under `data_home` when the desktop entry is missing.
// Returns whether it wrote them (the caller then refreshes the desktop's
// MIME database). IoError when they cannot be written.
bool RegisterFileAssociation(const std::filesystem::path& data_home,
                             const std::filesystem::path& executable);

}  // namespace kelvari::mainwin

#endif  // KELVARI_MAINWIN_FILE_ASSOCIATION_H_
