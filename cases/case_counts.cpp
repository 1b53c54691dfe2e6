#include "cases/case_counts.h"

namespace kelvari::cases {

std::vector<std::string> CaseCountLines(const CaseCounts& c) {
  return {"卦例总数：" + std::to_string(c.total), "六爻卦例总数：" + std::to_string(c.six_line),
          "奇门卦例总数：" + std::to_string(c.qimen)};
}

}  // namespace kelvari::cases
