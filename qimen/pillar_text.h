#ifndef KELVARI_QIMEN_PILLAR_TEXT_H_
#define KELVARI_QIMEN_PILLAR_TEXT_H_

#include <optional>
#include <string_view>

// The pillars inside a lunar time text, as the charts read them: the year,
// month, day and hour pillars are the four bytes before the first "年", "月",
// "日" and "时". Marks are looked for at character boundaries only, so that
// the trail byte of one character and the lead byte of the next never pass
// for a mark.
//
//   HourPillarText(" 乙亥年, 戊子月, 甲子日, 乙丑时(戌亥空)")  // the four bytes 乙丑
namespace kelvari::qimen {

// The four bytes before the first mark; empty when there is no mark or fewer
// than four bytes stand before it. No check that they form a pillar.
std::string_view YearPillarText(std::string_view text);
std::string_view MonthPillarText(std::string_view text);
std::string_view DayPillarText(std::string_view text);
std::string_view HourPillarText(std::string_view text);

// Byte offset of the first occurrence of `needle` that begins on a character
// boundary of `text`; nothing when there is none.
std::optional<size_t> FindAtBoundary(std::string_view text, std::string_view needle);

}  // namespace kelvari::qimen

#endif  // KELVARI_QIMEN_PILLAR_TEXT_H_
