#include "userdata/categories.h"

#include <gtest/gtest.h>

#include "refdata/refdata_testutil.h"

namespace kelvari::userdata {
namespace {

using Names = std::vector<std::string>;
using refdata::testing::Record;

class CategoriesTest : public refdata::testing::ProgramDirTest {};

TEST_F(CategoriesTest, BuiltInFirstThenTheStoredOnes) {
  EXPECT_EQ(AllCategories(dir_), BuiltInCategories());
  EXPECT_EQ(BuiltInCategories().size(), 10u);
  EXPECT_EQ(BuiltInCategories().front(), "天气");
  EXPECT_EQ(BuiltInCategories().back(), "财运");
  // The position byte is not read; names stop at their first zero byte; a
  // torn last record is left out.
  Write("LeiBie.DAT", Record(25, {{0, "\x0B"}, {1, "风水"}}) +
                          Record(25, {{0, "\x63"}, {1, "考试"}}) + std::string("\x0D\xBF\xBC", 3));
  EXPECT_EQ(ReadUserCategories(dir_), (Names{"风水", "考试"}));
  Names all = AllCategories(dir_);
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[10], "风水");
}

TEST_F(CategoriesTest, WriteKeepsPositionsAndCutsNames) {
  Names list = BuiltInCategories();
  list.push_back("风水");
  list.push_back("一二三四五六七八九十十一十二十三十四十五");  // 40 bytes
  list.insert(list.begin() + 3, "考试");                       // between built-in ones
  WriteCategories(dir_, list);
  EXPECT_EQ(Read("LeiBie.DAT"), Record(25, {{0, "\x03"}, {1, "考试"}}) +
                                    Record(25, {{0, "\x0B"}, {1, "风水"}}) +
                                    Record(25, {{0, "\x0C"}, {1, "一二三四五六七八九十十一"}}));
  EXPECT_EQ(ReadUserCategories(dir_).back(), "一二三四五六七八九十十一");
  // With only the built-in ones left the file is rewritten empty.
  WriteCategories(dir_, BuiltInCategories());
  EXPECT_TRUE(Exists("LeiBie.DAT"));
  EXPECT_EQ(Read("LeiBie.DAT"), "");
  EXPECT_EQ(AllCategories(dir_), BuiltInCategories());
}

TEST(Categories, AddOnlyNewNonEmptyNamesAndKeepTheBuiltIns) {
  Names list = BuiltInCategories();
  list.push_back("风水");
  EXPECT_TRUE(CanAddCategory(list, "考试"));
  EXPECT_FALSE(CanAddCategory(list, "风水"));  // also when it came from the file
  EXPECT_FALSE(CanAddCategory(list, "天气"));
  EXPECT_FALSE(CanAddCategory(list, ""));
  EXPECT_TRUE(IsBuiltInCategory("股市"));
  EXPECT_FALSE(IsBuiltInCategory("风水"));
}

}  // namespace
}  // namespace kelvari::userdata
