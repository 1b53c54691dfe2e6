#ifndef KELVARI_BASE_FILE_UTIL_H_
#define KELVARI_BASE_FILE_UTIL_H_

// Whole-file reads and rewrites of the user's files, through an Env (the real
// file system unless a test passes its own).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/env.h"

namespace kelvari {

// The whole file, or nothing when it does not exist. Throws IoError when it
// exists but cannot be read, or is no regular file.
std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path,
                                            Env& env = PosixEnv());

// Replaces the file's contents so that an interruption leaves either the old
// file or the new one, never half of one: the bytes go to a temporary file in
// the same directory, which is flushed to disk and renamed over `path`, and the
// directory is flushed. Throws IoError on failure; the old file is then
// untouched and the temporary file removed.
void ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           Env& env = PosixEnv());

// The same through a named copy beside the file (User.BAK, GUA.DA~, ...):
// `copy` must lie in the directory of `target`; the new file keeps the
// permission bits of the file it replaces (the user's choice), and a new one
// gets `mode` (less the umask): only the user's by default. A copy left
// behind by an interrupted run is simply replaced by the next rewrite.
void ReplaceFileThroughCopy(const std::filesystem::path& target, const std::filesystem::path& copy,
                            std::string_view bytes, unsigned mode = 0600, Env& env = PosixEnv());

// Whether the directory of `path` holds an entry of its name, of any kind: a
// file, a directory, a link (a dangling one too).
bool NameExists(const std::filesystem::path& path, Env& env = PosixEnv());

// A file name of this process's own for a temporary file in a directory that
// other processes share: `name` with a part unique to this call (the process
// id, a counter and a random number) before its extension ("TsTemp.DAT"
// becomes "TsTemp.4711-3-9f2c41d7.DAT"). Create the file exclusively (O_EXCL):
// the name only makes a clash unlikely, the exclusive creation makes it safe.
std::string UniqueFileName(std::string_view name);

// The process id in `entry` when UniqueFileName made it from `name`; nothing
// for any other name.
std::optional<long> UniqueNameOwner(std::string_view entry, std::string_view name);

// Whether a process with this id runs (one of another user counts as running).
bool ProcessRuns(long pid);

}  // namespace kelvari

#endif  // KELVARI_BASE_FILE_UTIL_H_
