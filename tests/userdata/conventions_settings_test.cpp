// The charting conventions in the private profile.
#include <gtest/gtest.h>

#include "refdata/refdata_testutil.h"
#include "userdata/settings.h"

namespace kelvari::userdata {
namespace {

using ConventionsSettingsTest = refdata::testing::ProgramDirTest;

TEST_F(ConventionsSettingsTest, WrittenAndReadBack) {
  IniProfile tessli(Path("TESSLI"));
  almanac::ChartingConventions c;
  c.ju_method = almanac::JuMethod::kIntercalation;
  c.day_changes_at_23 = true;
  c.longitude = 87.6;
  c.place_name = "乌鲁木齐";
  WriteChartingConventions(tessli, c);
  const almanac::ChartingConventions back = ReadChartingConventions(tessli);
  EXPECT_EQ(back.ju_method, c.ju_method);
  EXPECT_TRUE(back.day_changes_at_23);
  EXPECT_EQ(back.longitude, 87.6);
  EXPECT_EQ(back.place_name, c.place_name);
  // Back to the defaults: written as such, read as such.
  WriteChartingConventions(tessli, {});
  EXPECT_TRUE(ReadChartingConventions(tessli).IsDefault());
}

TEST_F(ConventionsSettingsTest, DefaultsLeaveAFileWithoutThemAsItWas) {
  const std::string before = "[TESSLY]\r\nGuShi=0\r\n";
  Write("TESSLI", before);
  IniProfile tessli(Path("TESSLI"));
  WriteChartingConventions(tessli, {});
  EXPECT_EQ(Read("TESSLI"), before);
}

TEST_F(ConventionsSettingsTest, OddValuesReadAsTheDefaults) {
  Write("TESSLI",
        "[TESSLY]\r\nJuMethod=7\r\nDayChange=22\r\nSolarTime=1\r\nSolarLongitude=200\r\n");
  EXPECT_TRUE(ReadChartingConventions(IniProfile(Path("TESSLI"))).IsDefault());
  Write("TESSLI", "[TESSLY]\r\nSolarTime=1\r\nSolarLongitude=87,6\r\n");
  EXPECT_FALSE(ReadChartingConventions(IniProfile(Path("TESSLI"))).longitude);
}

}  // namespace
}  // namespace kelvari::userdata
