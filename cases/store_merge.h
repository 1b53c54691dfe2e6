#ifndef KELVARI_CASES_STORE_MERGE_H_
#define KELVARI_CASES_STORE_MERGE_H_

#include <cstddef>
#include <filesystem>
#include <string>

#include "store/case_store.h"

// Merging the cases of another program directory (another machine's copy)
// into a store. A case is the same when its record's fields (all 468 bytes
// but the text's offset and length) and its text are byte for byte equal.
// The other case is a version of a case here when both have the same kind,
// time texts and asker, the consultation being the same, but they differ:
// then both are kept, the other one added with its subject marked. Every
// other case of the other directory is added. The other directory is only
// read: no lock, no journal recovery, nothing written there.
namespace kelvari::cases {

struct MergeReport {
  size_t added = 0;      // not here in any form
  size_t same = 0;       // here already (or its marked version is)
  size_t both_kept = 0;  // another version is here: added with its subject marked
};

class MergeRefused : public std::runtime_error {
 public:
  explicit MergeRefused(const std::string& why) : std::runtime_error(why) {}
};

// Refused (MergeRefused) when the other directory holds no store, or a store
// whose files do not agree (an operation interrupted there, a copy still
// being written by a sync tool), or is this store's own directory. With
// `dry_run` nothing is written here either.
MergeReport MergeStore(store::CaseStore& into, const std::filesystem::path& other_dir,
                       bool dry_run);

// The subject of a second version: the mark "（另一版本）" after the
// subject, the subject cut (whole characters) so that both fit the field.
std::string MarkedSubject(std::string_view subject);

}  // namespace kelvari::cases

#endif  // KELVARI_CASES_STORE_MERGE_H_
