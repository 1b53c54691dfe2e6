#include "qimen/pillar_text.h"

#include "base/gbk.h"

namespace kelvari::qimen {
namespace {

std::string_view PillarBefore(std::string_view text, std::string_view mark) {
  auto at = FindAtBoundary(text, mark);
  if (!at || *at < 4) return std::string_view();
  return text.substr(*at - 4, 4);
}

}  // namespace

std::optional<size_t> FindAtBoundary(std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
    i += gbk::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return std::nullopt;
}

std::string_view YearPillarText(std::string_view text) { return PillarBefore(text, "年"); }
std::string_view MonthPillarText(std::string_view text) { return PillarBefore(text, "月"); }
std::string_view DayPillarText(std::string_view text) { return PillarBefore(text, "日"); }
std::string_view HourPillarText(std::string_view text) { return PillarBefore(text, "时"); }

}  // namespace kelvari::qimen
