// The charting conventions on kelvari-cli's command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/encoding.h"
#include "cli/cli_testutil.h"

namespace kelvari {
namespace {
using clitest::CliRun;
using clitest::CliSandbox;
using clitest::U;

bool Holds(const std::string& text, const std::string& gbk_part) {
  return text.find(U(gbk_part)) != std::string::npos;
}

TEST(ConventionsCli, CalendarUnderEachConvention) {
  CliSandbox box;
  // 2019-05-26 23:30: 癸亥日 壬子时, 小满's lower yuan.
  const CliRun plain = box.Run({"calendar", "2019-05-26", "23:30"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_TRUE(Holds(plain.out, "癸亥日, 壬子时")) << plain.out;
  EXPECT_TRUE(Holds(plain.out, "阳八局"));
  EXPECT_FALSE(Holds(plain.out, "排盘规则"));

  const CliRun late = box.Run({"calendar", "2019-05-26", "23:30", "--day-change", "23"});
  ASSERT_EQ(late.status, 0) << late.err;
  EXPECT_TRUE(Holds(late.out, "甲子日, 甲子时")) << late.out;
  EXPECT_TRUE(Holds(late.out, "阳五局"));
  EXPECT_TRUE(Holds(late.out, "排盘规则: 23点换日"));

  const CliRun inter = box.Run({"calendar", "2019-06-22", "12:00", "--ju-method", "zhirun"});
  ASSERT_EQ(inter.status, 0) << inter.err;
  EXPECT_TRUE(Holds(inter.out, "阳九局")) << inter.out;

  const CliRun solar =
      box.Run({"calendar", "2026-11-03", "01:00", "--solar-time", U("乌鲁木齐"), "--json"});
  ASSERT_EQ(solar.status, 0) << solar.err;
  EXPECT_TRUE(Holds(solar.out, "\"dayPillar\":\"庚辰\"")) << solar.out;
  EXPECT_TRUE(Holds(solar.out, "\"solarTime\":\" 2026年11月2日23时06分\""));
  EXPECT_TRUE(Holds(solar.out, "\"gregorianText\":\"公历: 2026年, 11月, 3日, 1时\""));
  const CliRun by_degrees =
      box.Run({"calendar", "2026-11-03", "01:00", "--solar-time", "87.6", "--json"});
  EXPECT_TRUE(Holds(by_degrees.out, "\"dayPillar\":\"庚辰\"")) << by_degrees.out;
}

TEST(ConventionsCli, BadValuesAreRefused) {
  CliSandbox box;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"calendar", "2026-01-01", "--ju-method", "fast"},
           {"calendar", "2026-01-01", "--day-change", "22"},
           {"calendar", "2026-01-01", "--solar-time", "200"},
           {"calendar", "2026-01-01", "--solar-time", U("巴黎")},
           {"qimen", "--ju", U("阳一"), "--hour", U("甲子"), "--ju-method", "zhirun"},
           {"liuyao", "--name", U("乾为天"), "--day-change", "23"},
       }) {
    const CliRun r = box.Run(args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << args.back() << ": " << r.out;
  }
}

TEST(ConventionsCli, QimenAndSearchFollowTheMethod) {
  CliSandbox box;
  const CliRun chart = box.Run({"qimen", "--moment", "2019-06-22T12:00", "--ju-method", "zhirun"});
  ASSERT_EQ(chart.status, 0) << chart.err;
  EXPECT_TRUE(Holds(chart.out, "阳遁九局")) << chart.out;
  EXPECT_TRUE(Holds(chart.out, "排盘规则: 置闰法"));
  const CliRun plain = box.Run({"qimen", "--moment", "2019-06-22T12:00"});
  EXPECT_TRUE(Holds(plain.out, "阴遁六局")) << plain.out;

  const CliRun found = box.Run({"search", "--patterns", U("伏吟"), "--from", "2019-06-11T12:00",
                                "--ju-method", "zhirun", "--day-change", "23", "--json"});
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_TRUE(Holds(found.out, "\"found\":true")) << found.out;
  EXPECT_TRUE(Holds(found.out, "排盘规则: 置闰法, 23点换日"));
}

// A moment without a ju is told what the table lacks: the table is there and
// holds the year, but not the term before the moment.
TEST(ConventionsCli, AMomentWithoutJuSaysWhatIsMissing) {
  CliSandbox box;
  const CliRun early = box.Run({"qimen", "--moment", "1915-01-03T12:00", "--ju-method", "maoshan"});
  EXPECT_EQ(early.status, 2);
  EXPECT_NE(early.err.find("lies before the first term of the solar-term table JieQi2.DAT"),
            std::string::npos)
      << early.err;
  EXPECT_TRUE(Holds(early.err, "(小寒 1915-01-0")) << early.err;
  EXPECT_EQ(early.err.find("is missing"), std::string::npos) << early.err;
  // Without the table, the table is what is missing.
  std::filesystem::remove(box.home() / "JieQi2.DAT");
  const CliRun none = box.Run({"qimen", "--moment", "1915-01-03T12:00", "--ju-method", "maoshan"});
  EXPECT_NE(none.err.find("JieQi2.DAT is missing from the program directory"), std::string::npos)
      << none.err;
}

// `settings` names the desktop program's conventions only when one is set.
TEST(ConventionsCli, SettingsNameTheDesktopConventions) {
  CliSandbox box;
  const CliRun plain = box.Run({"settings"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(Holds(plain.out, "排盘规则"));
  std::filesystem::create_directories(box.root() / "config" / "Kelvari");
  std::ofstream(box.root() / "config" / "Kelvari" / "TESSLI", std::ios::binary)
      << "[TESSLY]\r\nJuMethod=2\r\nSolarTime=1\r\nSolarLongitude=87.60\r\n";
  const CliRun set = box.Run({"settings"});
  EXPECT_TRUE(Holds(set.out, "排盘规则: 茅山法, 真太阳时 东经87.6度")) << set.out;
  // The charting commands keep to their own options.
  const CliRun calendar = box.Run({"calendar", "2019-05-26", "23:30"});
  EXPECT_FALSE(Holds(calendar.out, "排盘规则")) << calendar.out;
}

}  // namespace
}  // namespace kelvari
