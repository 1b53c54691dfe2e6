#ifndef KELVARI_VIEWER_STRETCH_LOADER_H_
#define KELVARI_VIEWER_STRETCH_LOADER_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "viewer/line_store.h"

// Loading a stretch of a file into a viewer's lines: how a case text (a byte
// range of the content file) becomes display lines wrapped to the window.
//
//   LineStore store;
//   LoadStretch("Vantel.DAT", offset, length, /*columns=*/80, store);
namespace kelvari::viewer {

// Bytes read from the file at a time.
inline constexpr size_t kLoadBlockBytes = 1024;

// Replaces the lines of `store` by the lines of the bytes [offset, offset +
// length) of `file`, each wrapped to `columns` (WrapLine) and added in the
// system window-text colour on the system window colour. The stretch is read
// in blocks of kLoadBlockBytes; the result is the same as if it were read whole.
//
// Returns false when the load ended early: the file cannot be opened or is
// shorter than the stretch, or the store refused a line. The load then ends
// quietly and the lines added so far stay. For a stretch of more than one
// block the store is emptied before the file is opened; for a shorter one only
// once the file is open, so that a missing file leaves the old lines.
bool LoadStretch(const std::filesystem::path& file, int64_t offset, int64_t length, int columns,
                 LineStore& store);

}  // namespace kelvari::viewer

#endif  // KELVARI_VIEWER_STRETCH_LOADER_H_
