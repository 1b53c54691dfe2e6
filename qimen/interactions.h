#ifndef KELVARI_QIMEN_INTERACTIONS_H_
#define KELVARI_QIMEN_INTERACTIONS_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qimen/chart.h"

// The palace pop-up's two interaction lookups, "十干克应" (stems) and
// "八门克应" (doors), over the pairing texts of the reference files. The
// lookup itself is passed in, so that these stay pure: in the program it is
// the reference data's pair lookup (upper item, lower item) -> text or nothing.
//
//   auto lines = qimen::StemInteraction(chart, 3, [](auto up, auto low) {
//     return refdata::FindPairText(dir, up, low);
//   });
//   // append `lines` to the information box
namespace kelvari::qimen {

// Text of the first record whose keys match the two items; nothing when
// there is none (or no file).
using PairLookup =
    std::function<std::optional<std::string>(std::string_view upper, std::string_view lower)>;

// The lines the information box receives: for each pair found, the heading
// upper + " + " + lower + ": ", the text's lines (cut at each CR LF; bytes
// after the last CR LF are no line) and an empty line. The second pair is
// asked for only when the first was found. Nothing for the centre palace.
//
// Stems: (heaven stem, earth stem), then (second heaven stem, earth stem).
std::vector<std::string> StemInteraction(const QimenChart& chart, int palace,
                                         const PairLookup& lookup);
// Doors: (door in the palace, door of the palace's home), then (door in the
// palace, earth stem).
std::vector<std::string> DoorInteraction(const QimenChart& chart, int palace,
                                         const PairLookup& lookup);

}  // namespace kelvari::qimen

#endif  // KELVARI_QIMEN_INTERACTIONS_H_
