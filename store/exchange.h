#ifndef KELVARI_STORE_EXCHANGE_H_
#define KELVARI_STORE_EXCHANGE_H_

// The case exchange file (extension TSD): one 468-byte case index record, byte
// for byte as the exporting store held it, followed by the case text (the
// viewer's lines, each followed by CR LF). No other header, count or checksum.
// The offset and length fields describe the exporting store and are replaced
// on import.
//
// Temporary files go into a private per-user directory (PrivateTempDir()),
// never the shared temporary directory, where another local user could plant
// or read them. Every import and export creates its own (exclusively, under a
// unique name) and removes them when it ends, so that processes of the user
// that import or export at the same time never mix their cases.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "store/case_store.h"
#include "store/index_record.h"

namespace kelvari::store {

enum class ImportOutcome {
  kImported,
  kNotOpened,    // the file cannot be opened: nothing happens, nothing is said
  kFormatError,  // no "Vantel" tag, or shorter than one record: FormatErrorText()
  kNotAFile,     // a pipe, socket or device: NotAFileText(), never opened
};

struct ImportResult {
  ImportOutcome outcome = ImportOutcome::kNotOpened;
  DAray record;         // as stored, when imported
  size_t position = 0;  // its 0-based position in the index, when imported
};

// Imports the case file `file` into `store`: the record as the file holds it,
// with the offset and length of its new place, and the rest of the file as its
// text. The same file imported twice gives two cases. A file shorter than 468
// bytes is refused like one without the tag. IoError for failures of the
// temporary directory or the store (the store is then whole).
ImportResult ImportCaseFile(CaseStore& store, const std::filesystem::path& file,
                            const std::filesystem::path& temp_dir);

// Writes the case file `dest` (an existing file is replaced without a question,
// and only once the new one is complete): `record` as its first 468 bytes,
// then every line followed by CR LF. The desktop program exports only when its
// viewer holds a line. A `dest` that exists and is no regular file (a pipe, a
// device, a socket, a directory, or a link to one) is refused with an IoError
// and left as it is: a rename would put a regular file in its place.
void ExportCaseFile(Env& env, const DAray& record, const std::vector<std::string>& lines,
                    const std::filesystem::path& dest, const std::filesystem::path& temp_dir);

// Removes the temporary files that imports and exports of processes that no
// longer run (killed on their way) left in `temp_dir`; their names carry the
// process id. Every import and export calls it first; failures are ignored.
void RemoveStaleExchangeFiles(Env& env, const std::filesystem::path& temp_dir);

// The message shown for a file that is no case file (code page 936).
std::string FormatErrorText();
// The message shown for a name that is no regular file (code page 936).
std::string NotAFileText();

}  // namespace kelvari::store

#endif  // KELVARI_STORE_EXCHANGE_H_
