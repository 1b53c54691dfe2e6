#ifndef KELVARI_REFDATA_OPTION_ITEMS_H_
#define KELVARI_REFDATA_OPTION_ITEMS_H_

#include <string>
#include <vector>

#include "refdata/keyed_text.h"

// The item lists of the options dialog's reference-text editors, in the order
// the dialog lists them. Each item is a key of its file.
namespace kelvari::refdata {

// The four pages that edit a single-key file.
enum class TextPage { kStemsBranches, kStarsDoorsSpirits, kPatterns, kSpiritsRelatives };

// The items of a page, and the file its texts live in.
std::vector<std::string> PageItems(TextPage page);
KeyedFile PageFile(TextPage page);

// The 60 pattern names (the keys of GEDIM.DAT).
std::vector<std::string> PatternNames();

// The items of both boxes of the pairing page (QiMen.DAT keys): nine stems,
// then the eight doors.
std::vector<std::string> PairItems();

}  // namespace kelvari::refdata

#endif  // KELVARI_REFDATA_OPTION_ITEMS_H_
