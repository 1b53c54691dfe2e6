// The annotation schools' choices in the private profile.
#include <gtest/gtest.h>

#include "refdata/refdata_testutil.h"
#include "userdata/settings.h"

namespace kelvari::userdata {
namespace {

using AnnotationSettingsTest = refdata::testing::ProgramDirTest;

// The second pass writes over keys that the first one left, so replacing a value is covered as
// well as adding it.
TEST_F(AnnotationSettingsTest, EveryChoiceWrittenAndReadBack) {
  IniProfile tessli(Path("TESSLI"));
  const sixline::YinBlade blades[] = {sixline::YinBlade::kBeforeLu, sixline::YinBlade::kNone};
  for (sixline::YinBlade blade : blades) {
    sixline::AnnotationSettings s;
    s.tomb_school = sixline::TombSchool::kFireEarth;
    s.guiren = sixline::GuirenVerse::kJiaWuGeng;
    s.yin_blade = blade;
    s.trigram_echo = sixline::TrigramEchoReading::kBranches;
    s.void_qualifier = true;
    WriteAnnotationSettings(tessli, s);
    EXPECT_EQ(ReadAnnotationSettings(tessli), s);
  }
  // Back to the defaults: the keys now present are written as such.
  WriteAnnotationSettings(tessli, {});
  EXPECT_TRUE(ReadAnnotationSettings(tessli).IsDefault());
  // A key that exists must be written even for a default; skipping it would leave the earlier
  // school in force.
  EXPECT_NE(Read("TESSLI").find("TombSchool=0"), std::string::npos);
}

TEST_F(AnnotationSettingsTest, DefaultsLeaveAFileWithoutThemAsItWas) {
  // Neither key belongs to the annotation choices, so writing defaults has nothing to replace and
  // must add nothing.
  const std::string before = "[TESSLY]\r\nGuShi=0\r\nJuMethod=1\r\n";
  Write("TESSLI", before);
  IniProfile tessli(Path("TESSLI"));
  WriteAnnotationSettings(tessli, {});
  EXPECT_EQ(Read("TESSLI"), before);
  // One choice away from its default writes that key alone.
  sixline::AnnotationSettings s;
  s.void_qualifier = true;
  WriteAnnotationSettings(tessli, s);
  // The new key follows the section's existing lines, whose bytes stay the same.
  EXPECT_EQ(Read("TESSLI"), before + "VoidQualifier=1\r\n");
}

TEST_F(AnnotationSettingsTest, OddValuesReadAsTheDefaults) {
  Write("TESSLI",
        "[TESSLY]\r\nTombSchool=3\r\nGuiRen=x\r\nYangRen=9\r\nFanYin=-1\r\nVoidQualifier=2\r\n");
  // Numbers out of range, a negative one and a non-number each fall back separately, without
  // failing the read.
  EXPECT_TRUE(ReadAnnotationSettings(IniProfile(Path("TESSLI"))).IsDefault());
}

}  // namespace
}  // namespace kelvari::userdata
