#ifndef KELVARI_BASE_BUILD_INFO_H_
#define KELVARI_BASE_BUILD_INFO_H_

// What the build knows about the program and where its shipped files lie.
namespace kelvari {

// The program's version, e.g. "1.0.0".
const char* ProgramVersion();
// The web page where users report problems.
const char* ReportAddress();
// The installed data folder relative to the installed executables
// (e.g. "../share/kelvari"), so that a prefix can be moved as a whole.
const char* DataDirFromExecutable();
// The licence the program is distributed under (named by the About box).
inline constexpr const char* kProgramLicense = "GPL-3.0-or-later";
// The data folder of the configured install prefix.
const char* InstalledDataDir();

}  // namespace kelvari

#endif  // KELVARI_BASE_BUILD_INFO_H_
