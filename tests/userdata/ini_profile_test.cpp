#include "userdata/ini_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "refdata/refdata_testutil.h"
#include "userdata/settings.h"

namespace kelvari::userdata {
namespace {

TEST(IniDocument, ReadsLikeThePrivateProfileCalls) {
  IniDocument doc(
      "; comment\r\n"
      "[TESSLY]\r\n"
      "  GuShi = 0 \r\n"
      "FromName=\"  张三 \"\r\n"
      "gushi=1\r\n"  // a second key of the same name is ignored
      "junk line\n"
      "[tessly]\n"  // so is a second section of the same name
      "DanWei=x\n"
      "[TForm1]\r"
      "TV_WIDTH=200");
  EXPECT_EQ(doc.Get("TESSLY", "GuShi"), "0");
  EXPECT_EQ(doc.Get("tessly", "GUSHI"), "0");
  EXPECT_EQ(doc.Get("TESSLY", "FromName"), "  张三 ");
  EXPECT_FALSE(doc.Get("TESSLY", "DanWei"));
  EXPECT_EQ(doc.Get("TForm1", "TV_WIDTH"), "200");
  EXPECT_FALSE(doc.Get("None", "TV_WIDTH"));
  EXPECT_EQ(doc.Keys("TESSLY"), (std::vector<std::string>{"GuShi", "FromName", "gushi"}));
}

TEST(IniDocument, SetKeepsEveryOtherLine) {
  IniDocument doc("; mine\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  EXPECT_TRUE(doc.Set("a", "X", "3"));            // replaced in place, the stored name written
  EXPECT_TRUE(doc.Set("A", "z", "4"));            // appended after the section's last key
  EXPECT_TRUE(doc.Set("C", "w", "5\r\nevil=1"));  // a value is one line
  EXPECT_EQ(doc.Serialize(), "; mine\r\n[A]\r\nX=3\r\nz=4\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=5\r\n");
  EXPECT_FALSE(doc.Set("A", "a=b", "1"));
  EXPECT_FALSE(doc.Set("A", "", "1"));
  EXPECT_FALSE(doc.Set("A", "[k", "1"));
  EXPECT_FALSE(doc.Set("A]", "k", "1"));
  EXPECT_FALSE(doc.Set("A", "k\n", "1"));
  EXPECT_TRUE(doc.Remove("B", "y"));
  EXPECT_FALSE(doc.Remove("B", "y"));
  EXPECT_FALSE(doc.Get("B", "y"));
}

TEST(ParseProfileInteger, DecimalHexAndJunk) {
  const struct {
    const char* text;
    std::optional<int> value;
  } kCases[] = {{"1", 1},
                {" -7 ", -7},
                {"+3", 3},
                {"0x1F", 31},
                {"2", 2},
                {"", std::nullopt},
                {"1a", std::nullopt},
                {"--5", std::nullopt},
                {"true", std::nullopt},
                {"99999999999", std::nullopt}};
  for (const auto& c : kCases) EXPECT_EQ(ParseProfileInteger(c.text), c.value) << c.text;
}

class IniProfileTest : public refdata::testing::ProgramDirTest {};

TEST_F(IniProfileTest, DefaultsBooleansAndIntegers) {
  IniProfile p(Path("TESSLI"));
  EXPECT_EQ(p.ReadString("TESSLY", "FromName", "d"), "d");
  EXPECT_TRUE(p.ReadBool("TESSLY", "GuShi", true));
  EXPECT_FALSE(Exists("TESSLI"));  // reading creates nothing
  ASSERT_TRUE(p.WriteBool("TESSLY", "GuShi", false));
  ASSERT_TRUE(p.WriteBool("TESSLY", "QiMenJX", true));
  ASSERT_TRUE(p.WriteInteger("TForm1", "TV_WIDTH", 250));
  EXPECT_EQ(Read("TESSLI"), "[TESSLY]\r\nGuShi=0\r\nQiMenJX=1\r\n\r\n[TForm1]\r\nTV_WIDTH=250\r\n");
  EXPECT_FALSE(p.ReadBool("TESSLY", "GuShi", true));
  EXPECT_EQ(p.ReadInteger("TForm1", "TV_WIDTH", 120), 250);
  Write("TESSLI",
        "[TESSLY]\r\nGuShi=-2\r\nQiMenJX=yes\r\nLUOGONG=0\r\n[TForm1]\r\nTV_WIDTH=wide\r\n");
  EXPECT_TRUE(p.ReadBool("TESSLY", "GuShi", false));     // any non-zero integer is true
  EXPECT_FALSE(p.ReadBool("TESSLY", "QiMenJX", false));  // no integer: the default
  EXPECT_TRUE(p.ReadBool("TESSLY", "QiMenJX", true));
  EXPECT_FALSE(p.ReadBool("TESSLY", "LUOGONG", true));
  EXPECT_EQ(p.ReadInteger("TForm1", "TV_WIDTH", 120), 120);
}

TEST_F(IniProfileTest, RewriteIsPrivateAndLeavesNoTemporaryFile) {
  IniProfile p(Path("WIN.INI"));
  ASSERT_TRUE(p.WriteString("TESSLYPWD", "PassWord", "v"));
  struct stat st {};
  ASSERT_EQ(::stat(Path("WIN.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"WIN.INI"});
}

TEST_F(IniProfileTest, SettingsKeysAndDefaults) {
  IniProfile tessli = PrivateProfile(dir_);
  EXPECT_EQ(tessli.path(), dir_ / "TESSLI");
  EXPECT_EQ(SystemProfile(dir_).path(), dir_ / "WIN.INI");
  // With no file at all: the traditional style, coloured cells, names shown,
  // a 120-pixel tree, a 180-pixel panel and the viewer in Courier 9.
  EXPECT_EQ(ReadDisplaySettings(tessli), DisplaySettings{});
  EXPECT_TRUE(ReadDisplaySettings(tessli).gu_shi && ReadDisplaySettings(tessli).qimen_jx &&
              ReadDisplaySettings(tessli).luo_gong);
  MainWindowSettings mw = ReadMainWindowSettings(tessli);
  EXPECT_EQ(mw.tv_width, 120);
  EXPECT_EQ(mw.panel2_height, 180);
  EXPECT_EQ(mw.font_size, 9);
  EXPECT_EQ(mw.font_name, "Courier");
  EXPECT_EQ(ReadPersonalDetails(tessli), PersonalDetails{});

  PersonalDetails who{"张三", "某单位", "z@example.org"};
  DisplaySettings display{false, true, false};
  WriteOptions(tessli, who, display);
  EXPECT_EQ(ReadPersonalDetails(tessli), who);
  EXPECT_EQ(ReadDisplaySettings(tessli), display);
  EXPECT_EQ(tessli.ReadString("TESSLY", "GuShi", ""), "0");
  EXPECT_EQ(tessli.ReadString("TESSLY", "QiMenJX", ""), "1");
  Write("TESSLI", Read("TESSLI") + "[TForm1]\r\nBigTxt_FontName=宋体\r\nPANEL2_HEIGHT=90\r\n");
  mw = ReadMainWindowSettings(tessli);
  EXPECT_EQ(mw.font_name, "宋体");
  EXPECT_EQ(mw.panel2_height, 90);
  EXPECT_EQ(mw.tv_width, 120);
}

}  // namespace
}  // namespace kelvari::userdata
