#include "userdata/note_menu.h"

#include <gtest/gtest.h>

#include "refdata/refdata_testutil.h"

namespace kelvari::userdata {
namespace {

using refdata::testing::Record;

class NoteMenuTest : public refdata::testing::ProgramDirTest {
 protected:
  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (const NoteMenuItem& i : ReadNoteMenu(dir_)) out.push_back(i.number);
    return out;
  }
};

TEST_F(NoteMenuTest, FirstNoteOfAnEmptySetup) {
  EXPECT_TRUE(ReadNoteMenu(dir_).empty());
  auto added = AddNote(dir_, "  课程笔记 ");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->number, 1);
  EXPECT_EQ(added->name, "课程笔记");  // stored without its blanks
  EXPECT_EQ(Read("DimMenu.CFG"), Record(40, {{0, "课程笔记"}, {32, "M0000001"}}));
  EXPECT_TRUE(Exists("DAT/M0000001.DAT"));
  EXPECT_EQ(Read("DAT/M0000001.DAT"), "");
  EXPECT_EQ(ReadNoteMenu(dir_), (std::vector<NoteMenuItem>{{"课程笔记", 1}}));
}

TEST_F(NoteMenuTest, NumbersAreReusedAndRecordsMoveForward) {
  ASSERT_TRUE(AddNote(dir_, "a"));
  ASSERT_TRUE(AddNote(dir_, "b"));
  ASSERT_TRUE(AddNote(dir_, "c"));
  ASSERT_TRUE(DeleteNote(dir_, " b "));
  EXPECT_FALSE(Exists("DAT/M0000002.DAT"));
  EXPECT_EQ(Read("DimMenu.CFG").size(), 80u);
  auto d = AddNote(dir_, "d");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->number, 2);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(ReadNoteNames(dir_), (std::vector<std::string>{"a", "c", "d"}));
  // Deleting the last record shortens the file by exactly one record.
  ASSERT_TRUE(DeleteNote(dir_, "d"));
  EXPECT_EQ(Read("DimMenu.CFG").size(), 80u);
  EXPECT_FALSE(DeleteNote(dir_, "nothing"));
  EXPECT_EQ(Read("DimMenu.CFG").size(), 80u);
}

TEST_F(NoteMenuTest, NamesAreCutAndRefusedWhenBlankOrTaken) {
  std::string forty(40, 'n');
  auto added = AddNote(dir_, forty);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, std::string(32, 'n'));
  EXPECT_EQ(ReadNoteMenu(dir_)[0].caption, std::string(32, 'n'));
  // A double-byte character straddling byte 32 is left out whole.
  std::string hanzi = "x";
  for (int i = 0; i < 20; ++i) hanzi += "卦";
  EXPECT_EQ(AddNote(dir_, hanzi)->name.size(), 31u);
  EXPECT_FALSE(AddNote(dir_, ""));
  EXPECT_FALSE(AddNote(dir_, "   "));
  EXPECT_FALSE(AddNote(dir_, forty));  // the same name as stored
  EXPECT_FALSE(AddNote(dir_, " " + forty));
  EXPECT_EQ(ReadNoteMenu(dir_).size(), 2u);
}

TEST_F(NoteMenuTest, NothingAddedWhenAllNumbersAreTaken) {
  std::filesystem::create_directories(dir_ / "DAT");
  for (int n = 1; n <= 999; ++n) Write(NoteFilePath(dir_, n).lexically_relative(dir_).string(), "");
  EXPECT_FALSE(AddNote(dir_, "more"));
  EXPECT_FALSE(Exists("DimMenu.CFG"));
}

TEST_F(NoteMenuTest, StemsThatAreNoNumber) {
  Write("DimMenu.CFG", Record(40, {{0, " x "}, {32, "Mabc"}}) +
                           Record(40, {{0, "y"}, {32, "M0000012"}}) +
                           Record(40, {{0, "../GUA"}, {32, "../GUA"}}));
  Write("GUA.DAT", "keep");
  EXPECT_EQ(ReadNoteMenu(dir_), (std::vector<NoteMenuItem>{{"x", 0}, {"y", 12}, {"../GUA", 0}}));
  // A stem that is no "M" and seven digits names no file: deleting the
  // record never reaches a file outside the note directory.
  ASSERT_TRUE(DeleteNote(dir_, "../GUA"));
  EXPECT_EQ(Read("GUA.DAT"), "keep");
  EXPECT_EQ(ReadNoteMenu(dir_).size(), 2u);
}

TEST_F(NoteMenuTest, NoteTextRoundTrip) {
  auto added = AddNote(dir_, "n");
  ASSERT_TRUE(added);
  EXPECT_TRUE(ReadNoteText(dir_, added->number).empty());
  SaveNoteText(dir_, added->number, {"第一行", "", "third"});
  EXPECT_EQ(Read("DAT/M0000001.DAT"), "第一行\r\n\r\nthird\r\n");
  EXPECT_EQ(ReadNoteText(dir_, 1), (std::vector<std::string>{"第一行", "", "third"}));
  EXPECT_TRUE(ReadNoteText(dir_, 7).empty());  // a missing file opens empty
  SaveNoteText(dir_, 7, {"new"});              // and saving creates it
  EXPECT_EQ(Read("DAT/M0000007.DAT"), "new\r\n");
}

}  // namespace
}  // namespace kelvari::userdata
