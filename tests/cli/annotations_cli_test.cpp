// The annotations on the command line: liuyao and show in JSON, render
// --annotate after the unchanged case text, and find --mark over a store.
#include <gtest/gtest.h>

#include "cli/cli_testutil.h"
#include "store/case_store.h"

namespace kelvari {
namespace {
using clitest::CliRun;
using clitest::U;

store::DAray Record(const std::string& subject, const std::string& lunar,
                    std::array<uint8_t, 6> moving, uint8_t kind = store::kKindSixLine) {
  store::CaseIndexRecord r;
  r.gregorian_time = "2024年5月6日 7时8分";
  r.lunar_time = lunar;
  r.category = "事业";
  r.subject = subject;
  r.gua_code = "11111114";
  r.gua_name = "乾为天";
  r.moving_flags = moving;
  r.method = "摇钱起卦";
  r.kind = kind;
  if (kind == store::kKindQimen) r.ju_prefix = "阳一";
  return store::DAray(r);
}

class AnnotationsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store::CaseStore s(box_.home());
    // 1: lines 4 and 1 move on a 庚午 day of a 酉 month.
    s.AppendCaseText(Record("一", " 丙午年, 丁酉月, 庚午日, 壬午时(戌亥空)", {0, 0, 1, 0, 0, 1}),
                     "内容\r\n");
    // 2: no line moves; a 寅 month breaks 申 on line 5.
    s.AppendCaseText(Record("二", " 甲辰年, 丙寅月, 甲子日, 甲子时(戌亥空)", {}), "内容\r\n");
    // 3: typed by hand, without pillars.
    s.AppendCaseText(Record("三", "乙亥年十月初五", {}), "内容\r\n");
    // 4: a Qi Men case on a 甲戌 day (void 申酉) at a 子 hour.
    s.AppendCaseText(Record("四", " 乙亥年, 戊子月, 甲戌日, 甲子时(申酉空)", {}, store::kKindQimen),
                     "奇门\r\n");
  }
  CliRun Cli(const std::vector<std::string>& args) { return box_.Run(args); }

  clitest::CliSandbox box_;
};

TEST_F(AnnotationsCliTest, RenderAnnotateAppendsTheBlockAfterTheUnchangedText) {
  const CliRun plain = Cli({"render", "1", "--modern"});
  const CliRun annotated = Cli({"render", "1", "--modern", "--annotate"});
  ASSERT_EQ(annotated.status, 0) << annotated.err;
  ASSERT_EQ(annotated.out.substr(0, plain.out.size()), plain.out);
  EXPECT_EQ(annotated.out.substr(plain.out.size()),
            U("\n"
              "【标注】月建酉  日辰庚午  旬空戌亥\n"
              "本卦六冲  变卦六冲  六冲变六冲  内卦反吟  外卦反吟  卦身巳（卦身不上卦）\n"
              "互：乾为天  错：坤为地  综：乾为天\n"
              "神煞：驿马—申 桃花—卯 华盖—戌 劫煞—亥 贵人—午寅 禄—申 羊刃—酉 文昌—亥\n"
              "上爻 戌土 休 日生 空 华盖\n"
              "五爻 申金 旺 日克 驿马 禄\n"
              "四爻 午火 囚 日扶 临日 贵人  →  化未土 化合\n"
              "三爻 辰土 休 日生\n"
              "二爻 寅木 死 贵人\n"
              "初爻 子水 相 日冲  →  化丑土 回头克 化合\n"));
  // The school's choice changes the block: 庚 takes 丑未 as its nobles.
  const CliRun geng = Cli({"render", "1", "--annotate", "--guiren", "jiawugeng-niuyang"});
  EXPECT_NE(geng.out.find(U("贵人—丑未")), std::string::npos) << geng.out;

  const CliRun typed = Cli({"render", "3", "--annotate"});
  EXPECT_EQ(typed.status, 0);
  EXPECT_NE(typed.out.find(U("【标注】阴历时间中没有日辰，不作标注\n")), std::string::npos)
      << typed.out;
  const CliRun qimen = Cli({"render", "4", "--annotate"});
  EXPECT_NE(qimen.out.find(U("【标注】马星八宫  日空二宫、七宫\n")), std::string::npos)
      << qimen.out;
  EXPECT_EQ(Cli({"render", "1", "--void-qualifier"}).status, 2);
}

TEST_F(AnnotationsCliTest, ShowJsonCarriesTheAnnotationsOfTheStoredText) {
  const CliRun one = Cli({"show", "1", "--json"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find(U("\"annotations\":{\"monthBranch\":\"酉\",\"dayPillar\":\"庚午\","
                           "\"void\":[\"戌\",\"亥\"],\"chartMarks\":[\"六冲\"]")),
            std::string::npos)
      << one.out;
  EXPECT_NE(one.out.find(U("\"changedMarks\":[\"回头克\",\"化合\"]")), std::string::npos);
  const CliRun typed = Cli({"show", "3", "--json"});
  EXPECT_NE(typed.out.find("\"annotations\":null"), std::string::npos) << typed.out;
  EXPECT_NE(typed.out.find(U("\"annotationsMissing\":\"阴历时间中没有日辰，不作标注\"")),
            std::string::npos);
  const CliRun qimen = Cli({"show", "4", "--json"});
  EXPECT_NE(qimen.out.find("\"horsePalace\":8,\"dayVoidPalaces\":[2,7]"), std::string::npos)
      << qimen.out;
}

TEST_F(AnnotationsCliTest, FindByMark) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
  } kCases[] = {
      {{"--mark", "回头克"}, 0, "1\t乾为天之巽为风\t1\t一\n"},
      {{"--mark", "回头克", "--line", "world"}, 1, ""},
      {{"--mark", "空", "--line", "world"}, 0, "1\t乾为天之巽为风\t6\t一\n2\t乾为天\t6\t二\n"},
      {{"--mark", "月破"}, 0, "2\t乾为天\t5\t二\n"},
      {{"--mark", "暗动", "--line", "4"}, 0, "2\t乾为天\t4\t二\n"},
      {{"--mark", "六冲"}, 0, "1\t乾为天之巽为风\t1,2,3,4,5,6\t一\n2\t乾为天\t1,2,3,4,5,6\t二\n"},
      {{"--mark", "六冲变六冲", "二"}, 1, ""},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"find"};
    for (const std::string& a : c.args) args.push_back(U(a));
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << r.err;
    EXPECT_EQ(r.out, U(c.out)) << c.args[1];
    // The hand-typed case cannot be searched, and says so (the word 二 leaves it out).
    if (c.args.size() % 2 == 0) {
      EXPECT_NE(r.err.find("1 six-line case(s) not searched"), std::string::npos) << r.err;
    }
  }
  const CliRun json = Cli({"find", U("--mark"), U("月破"), "--json"});
  EXPECT_NE(json.out.find(U("\"guaName\":\"乾为天\",\"mark\":\"月破\",\"lines\":[5]")),
            std::string::npos)
      << json.out;
  EXPECT_EQ(Cli({"find", "--mark", U("回头")}).status, 2);
  EXPECT_EQ(Cli({"find", "--mark", U("月破"), "--line", "7"}).status, 2);
  EXPECT_EQ(Cli({"find", "--mark", U("月破"), "--kind", "qimen"}).status, 2);
  EXPECT_EQ(Cli({"find", U("内容"), "--line", "world"}).status, 2);
}

TEST_F(AnnotationsCliTest, LiuyaoWithTheDayGiven) {
  const CliRun r = Cli({"liuyao", "--name", U("乾为天"), "--moving", "001001", "--day-pillar",
                        U("庚午"), "--month-branch", U("酉"), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(U("\"spirit\":\"白虎\"")), std::string::npos);  // 庚 places the spirits
  EXPECT_NE(r.out.find(U("\"marks\":[\"临日\"],\"strength\":\"囚\",\"dayRelation\":\"日扶\","
                         "\"changedMarks\":[\"化合\"],\"hiddenMarks\":[],\"shensha\":[\"贵人\"]")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(U("\"change\":\"六冲变六冲\",\"innerTrigram\":\"反吟\"")),
            std::string::npos);
  const CliRun without = Cli({"liuyao", "--name", U("乾为天"), "--json"});
  EXPECT_NE(without.out.find("\"annotations\":null"), std::string::npos);
  EXPECT_EQ(without.out.find("\"marks\""), std::string::npos);
  const CliRun timed = Cli({"liuyao", "--time", "2026-12-22T10:00", "--json"});
  EXPECT_NE(timed.out.find(U("\"monthBranch\":\"子\",\"dayPillar\":\"庚午\"")), std::string::npos)
      << timed.out;
  // The day follows the chosen day change: 23:30 belongs to the next day then.
  const CliRun late = Cli({"liuyao", "--time", "2026-12-22T23:30", "--day-change", "23", "--json"});
  EXPECT_NE(late.out.find(U("\"monthBranch\":\"子\",\"dayPillar\":\"辛未\"")), std::string::npos)
      << late.out;
  // Refused: half a day, a day with a moment, a day stem that is not the pillar's,
  // a bad school, a school without a day.
  const std::vector<std::vector<std::string>> bad = {
      {"liuyao", "--name", U("乾为天"), "--day-pillar", U("庚午")},
      {"liuyao", "--time", "2026-12-22T10:00", "--day-pillar", U("庚午"), "--month-branch",
       U("酉")},
      {"liuyao", "--name", U("乾为天"), "--day-pillar", U("庚午"), "--month-branch", U("酉"),
       "--day-stem", U("甲")},
      {"liuyao", "--name", U("乾为天"), "--day-pillar", U("庚丑"), "--month-branch", U("酉")},
      {"liuyao", "--name", U("乾为天"), "--day-pillar", U("庚午"), "--month-branch", U("酉"),
       "--yangren", "middle"},
      {"liuyao", "--name", U("乾为天"), "--fanyin", "branches"},
  };
  for (const auto& args : bad) EXPECT_EQ(Cli(args).status, 2) << args[3];
}

TEST_F(AnnotationsCliTest, QimenJsonNamesTheHorseAndTheDayVoid) {
  const CliRun r = Cli({"qimen", "--ju", U("阳一"), "--pillars",
                        U(" 乙亥年, 戊子月, 甲戌日, 甲子时(申酉空)"), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"horsePalace\":8,\"dayVoidPalaces\":[2,7]"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kelvari
