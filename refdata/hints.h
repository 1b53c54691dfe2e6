#ifndef KELVARI_REFDATA_HINTS_H_
#define KELVARI_REFDATA_HINTS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Hover hints of the chart labels and the blocks that the information box
// receives, as pure functions of the program directory's reference files.
//
// A hint is looked up afresh from the label's current caption each time the
// pointer moves over the label; a result replaces the label's hint, nothing
// means "keep the hint it has". Files are opened per lookup and read errors
// are swallowed (nothing), so a hint never raises the error box.
//
//   if (auto h = HoverHint(dir, HintKindForLabel(HintWindow::kMainWindow,
//                                                label->objectName()), caption))
//     label->setToolTip(*h);
namespace kelvari::refdata {

enum class HintKind {
  kNone,            // the label has no hint
  kSpiritRelative,  // QinShen.DAT text for the caption
  kStemBranch,      // GanZhi.DAT text for the caption
  kQinStar,         // GanZhi.DAT text for the fixed key "天禽星"
  kRelativeBranch,  // the combined relative and branch hint
};

enum class HintWindow { kMainWindow, kCaseEditor };

// Which hint a label of the main window or the case editor carries, by its
// control name (e.g. "Llbl3", "Label2_4", "qLabel7", "QL2", "XXL6").
HintKind HintKindForLabel(HintWindow window, std::string_view object_name);

// The hint of a caption; nothing (keep the hint) for kNone, an empty caption,
// a missing file or no matching record. For the single lookups the hint is
// the found text trimmed of bytes <= 32 at both ends; its CR LF line ends
// stay. The combined hint is RelativeBranchHint.
std::optional<std::string> HoverHint(const std::filesystem::path& program_dir, HintKind kind,
                                     std::string_view caption);

// The combined hint of a caption that holds a relative's name and a branch
// ("父母戌土"; with a leading "伏" the branch comes first: "伏寅木妻财"):
// nothing when QinShen.DAT is missing; "relative:text" when GanZhi.DAT is
// missing; else "relative:text" CR "branch:text", the first part empty (the
// hint then starts with the CR) when the relative has no text; nothing when
// the branch has no text.
std::optional<std::string> RelativeBranchHint(const std::filesystem::path& program_dir,
                                              std::string_view caption);

// The pattern name of a pattern menu item: its caption up to (not including)
// the first "(".
std::string PatternNameOfCaption(std::string_view caption);

// The lines that a click on a pattern menu item appends to the information
// box: the heading "吉格 (name): " (or "凶格 ..."), the text's lines, one empty
// line. Nothing when GEDIM.DAT is missing or holds no text for the name.
// IoError when the file cannot be read.
std::optional<std::vector<std::string>> PatternTextBlock(const std::filesystem::path& program_dir,
                                                         std::string_view caption, bool auspicious);

// The lines of a pairing text in the information box: "upper + lower: ", the
// text's lines, one empty line.
std::vector<std::string> PairTextBlock(std::string_view upper, std::string_view lower,
                                       std::string_view text);

}  // namespace kelvari::refdata

#endif  // KELVARI_REFDATA_HINTS_H_
