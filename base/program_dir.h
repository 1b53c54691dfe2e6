#ifndef KELVARI_BASE_PROGRAM_DIR_H_
#define KELVARI_BASE_PROGRAM_DIR_H_

#include <filesystem>
#include <vector>

#include "base/env.h"

namespace kelvari {

// The directory in which every data file lives, the same for both programs:
// $KELVARI_HOME when set; otherwise the executable's own directory when it is
// marked portable (it holds kPortableMarkName, or already holds a store);
// otherwise the per-user data directory ($XDG_DATA_HOME/Kelvari, by default
// ~/.local/share/Kelvari). The directory is created when missing.
std::filesystem::path ResolveProgramDir();
// The same for a program whose executable lies in `exe_dir`.
std::filesystem::path ResolveProgramDirFor(const std::filesystem::path& exe_dir);
// The same directory without creating it (for a program that only names it).
std::filesystem::path LocateProgramDir();
std::filesystem::path LocateProgramDirFor(const std::filesystem::path& exe_dir);

// The home directory: $HOME, or the user's entry in the password database
// when HOME is unset; IoError when neither gives one (never a shared
// directory such as /tmp).
std::filesystem::path HomeDir();
// An XDG base directory: $`variable` when it holds an absolute path,
// otherwise `fallback` under the home directory. The directories below
// follow these rules.
std::filesystem::path XdgDir(const char* variable, const char* fallback);

// Takes read and write access from everybody but the user on `dir` and on
// every file and folder in it (links and what they point to are left alone),
// once `dir` is found open to others; says so on the error output. Returns
// how many it changed (0: `dir` was private already).
int TightenProgramDir(const std::filesystem::path& dir);

// The file that marks an executable's directory as a portable installation.
inline constexpr const char* kPortableMarkName = "kelvari.portable";

// The directory of the running executable (empty when unknown).
std::filesystem::path ExecutableDir();

// Name of the list of shipped files already seeded into a program directory.
inline constexpr const char* kSeedListName = "Kelvari.seeded";

// Copies every shipped file that is missing into `dir`, once: a file that
// exists is never touched, whatever it holds, and a file seeded before and
// deleted since is not copied again. Returns the paths written.
std::vector<std::filesystem::path> SeedProgramDir(const std::filesystem::path& dir,
                                                  Env& env = PosixEnv());

// ResolveProgramDir followed by SeedProgramDir: what both programs do first.
std::filesystem::path OpenProgramDir();

// The per-user cache directory: $XDG_CACHE_HOME/kelvari, else
// ~/.cache/kelvari (not created here).
std::filesystem::path CacheDir();

// The per-user private directory (mode 0700) for temporary files:
// $XDG_RUNTIME_DIR/kelvari when that exists, else the cache directory's tmp/.
std::filesystem::path PrivateTempDir();

// The per-user configuration directory that holds the settings files (the
// private profile, the system profile with the password entry, the window
// layout): $XDG_CONFIG_HOME/Kelvari, else ~/.config/Kelvari. Created when missing.
std::filesystem::path ConfigDir();

}  // namespace kelvari

#endif  // KELVARI_BASE_PROGRAM_DIR_H_
