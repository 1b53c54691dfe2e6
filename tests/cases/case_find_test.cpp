#include "cases/case_find.h"

#include <gtest/gtest.h>

#include "cases/case_counts.h"

namespace kelvari::cases {
namespace {

store::DAray Record(const std::string& code, std::array<uint8_t, 6> flags, int kind,
                    const std::string& ju) {
  store::CaseIndexRecord r;
  r.gua_code = code;
  r.moving_flags = flags;
  r.kind = static_cast<uint8_t>(kind);
  r.ju_prefix = ju;
  return store::DAray(r);
}

TEST(CaseFind, ChangedCodeFlipsTheMovingLines) {
  EXPECT_EQ(ChangedYaoCodeOfRecord(Record("11111114", {0, 0, 1, 0, 0, 1}, 0, "")), "110110");
  EXPECT_EQ(ChangedYaoCodeOfRecord(Record("11111114", {}, 0, "")), "111111");
  // A digit that is not "1" turns into "1" when its line moves.
  EXPECT_EQ(ChangedYaoCodeOfRecord(Record("1x0000", {0, 1, 0, 0, 0, 0}, 0, "")), "110000");
}

TEST(CaseFind, CriteriaTable) {
  const store::DAray six = Record("11111114", {0, 0, 1, 0, 0, 1}, 0, "");
  const store::DAray qimen = Record("11111114", {}, 1, "阳一");
  struct Case {
    FindCriteria c;
    bool six, qimen;
  } cases[] = {
      {{"11111163", "", ""}, true, true},  // first six characters decide
      {{"00000011", "", ""}, false, false},
      {{"", "11011014", ""}, true, false},
      {{"", "11111114", ""}, false, true},  // a still case's changed code is its own
      {{"11111114", "11011011", ""}, true, false},
      {{"11111114", "11011011", "阳一局"}, true, false},  // hexagram criteria win
      {{"", "", "阳一局"}, false, true},
      {{"", "", "阴一局"}, false, false},
      {{"", "", ""}, false, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(RecordMatches(six, k.c), k.six) << k.c.main_code << "/" << k.c.changed_code;
    EXPECT_EQ(RecordMatches(qimen, k.c), k.qimen) << k.c.main_code << "/" << k.c.changed_code;
  }
}

TEST(CaseStatistics, OtherKindsCountInTheTotalOnly) {
  CaseCounts c;
  for (unsigned char k : {0, 0, 1, 7}) c.Add(k);
  auto lines = CaseCountLines(c);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "卦例总数：4");
  EXPECT_EQ(lines[1], "六爻卦例总数：2");
  EXPECT_EQ(lines[2], "奇门卦例总数：1");
}

}  // namespace
}  // namespace kelvari::cases
