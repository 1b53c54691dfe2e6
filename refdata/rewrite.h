#ifndef KELVARI_REFDATA_REWRITE_H_
#define KELVARI_REFDATA_REWRITE_H_

#include <filesystem>
#include <string_view>

// Rewriting a user file through a named copy beside it (User.BAK, GUA.DA~):
// the whole new contents go to the copy, which is flushed to disk and then
// renamed over the original, and the directory is flushed. An interruption
// leaves either the old file or the new one, never half of one; a copy left
// behind by an interrupted run is simply overwritten by the next rewrite.
namespace kelvari::refdata {

// Writes `bytes` to `copy`, flushes it and renames it onto `target`. Throws
// IoError on failure; `target` is then untouched and `copy` removed.
// `copy` must lie in the same directory as `target`. The new file gets the
// permission bits `mode` (less the umask).
void ReplaceThroughCopy(const std::filesystem::path& target, const std::filesystem::path& copy,
                        std::string_view bytes, unsigned mode = 0644);

}  // namespace kelvari::refdata

#endif  // KELVARI_REFDATA_REWRITE_H_
