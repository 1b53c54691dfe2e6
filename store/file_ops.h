#ifndef KELVARI_STORE_FILE_OPS_H_
#define KELVARI_STORE_FILE_OPS_H_

// Whole-file and byte-range copies over the store's file layer.

#include <cstdint>
#include <filesystem>

#include "store/env.h"

namespace kelvari::store {

// Copies up to `length` bytes of `src` from `src_offset` (fewer when the file
// ends first) to `dst` at `dst_offset`, through a large buffer. Returns the
// number of bytes copied.
uint64_t CopyRange(File& src, uint64_t src_offset, uint64_t length, File& dst, uint64_t dst_offset);

// Append file: opens `dest` (created when missing), and copies the whole of
// `source` after its end, then flushes it. IoError when `source` is missing.
void AppendFile(Env& env, const std::filesystem::path& dest, const std::filesystem::path& source);

// Backup: copies `file` byte for byte to the file of the same name whose
// extension is replaced by ".BAK" (Vantel.DAT to Vantel.BAK); an existing copy
// is overwritten. The copy is written under a temporary name, flushed and
// renamed into place, so that an interruption never leaves half a copy under
// the ".BAK" name. Returns the copy's path. IoError when `file` is missing.
std::filesystem::path Backup(Env& env, const std::filesystem::path& file);

}  // namespace kelvari::store

#endif  // KELVARI_STORE_FILE_OPS_H_
