// Every reader over a large file of bytes that are no text of the program's
// code page and hold no line end: lookups end with nothing, lists come out
// empty or whole, and nothing is rewritten that should not be.
#include <gtest/gtest.h>

#include "refdata/hexagram_text.h"
#include "refdata/keyed_text.h"
#include "refdata/palace_notes.h"
#include "refdata/refdata_testutil.h"
#include "userdata/address_book.h"
#include "userdata/categories.h"
#include "userdata/ini_profile.h"
#include "userdata/note_menu.h"

namespace kelvari::refdata {
namespace {

class LargeInputTest : public testing::ProgramDirTest {
 protected:
  // 8 MiB + 3 bytes of lead bytes without trail bytes, zeros and 0x80:
  // no valid character, no line end, and a torn last record everywhere.
  static std::string Junk() {
    std::string s((8 << 20) + 3, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>("\xFE\x81\x00\x80\xA1"[i % 5]);
    return s;
  }
};

TEST_F(LargeInputTest, EveryReaderEnds) {
  const std::string junk = Junk();
  for (const char* name : {"GanZhi.DAT", "QinShen.DAT", "GEDIM.DAT", "QiMen.DAT", "GUACI.DAT",
                           "GUA.DAT", "User.DAT", "DimMenu.CFG", "LeiBie.DAT", "TESSLI"}) {
    Write(name, junk);
  }
  EXPECT_FALSE(FindKeyedText(dir_, KeyedFile::kGanZhi, "乙"));
  EXPECT_FALSE(FindKeyedText(dir_, KeyedFile::kGeDim, "天遁"));
  EXPECT_FALSE(FindPairText(dir_, "乙", "丙"));
  EXPECT_FALSE(FindHexagramText(dir_, "乾为天"));
  EXPECT_FALSE(FindPalaceTopic(dir_, "乾", "正象"));
  EXPECT_FALSE(SavePalaceTopic(dir_, "乾", "正象", {"x"}));
  EXPECT_TRUE(userdata::ListAddressIds(dir_).empty());
  EXPECT_FALSE(userdata::ReadAddressEntry(dir_, 0));
  EXPECT_EQ(userdata::ReadNoteMenu(dir_).size(), junk.size() / 40);
  EXPECT_EQ(userdata::ReadUserCategories(dir_).size(), junk.size() / 25);
  EXPECT_EQ(userdata::IniProfile(Path("TESSLI")).ReadString("TESSLY", "GuShi", "d"), "d");
  EXPECT_EQ(Read("GUA.DAT"), junk);  // nothing was saved into it
  // A save into a large keyed file keeps its whole records and drops the tail.
  ASSERT_TRUE(SaveKeyedText(dir_, KeyedFile::kGanZhi, "乙", {"t"}));
  EXPECT_EQ(Read("GanZhi.DAT").size(), (junk.size() / 1006 + 1) * 1006);
  EXPECT_EQ(FindKeyedText(dir_, KeyedFile::kGanZhi, "乙"), "t\r\n");
}

}  // namespace
}  // namespace kelvari::refdata
