/*
 * Checks the address book functions against a User.DAT in the fixture's directory, from a first
 * add to the delete that removes the file. Entries are addressed by their zero-based position in
 * the file, so a delete shifts the ones after it. Some tests look at the raw lines or bytes and
 * others read the entries back, which covers both the layout and the round trip. Refused calls are
 * followed by a check that the file is unchanged or still absent.
 */
#include "userdata/address_book.h"

#include <gtest/gtest.h>

#include "base/lines.h"
#include "refdata/refdata_testutil.h"

namespace kelvari::userdata {
namespace {

using Lines = std::vector<std::string>;

// Only the ID and the notes vary. The home page holds colons of its own, so a reader that cut the
// value at any colon but the label's would fail the whole-entry comparisons.
AddressEntry Entry(const std::string& id, Lines notes = {}) {
  AddressEntry e;
  e.id = id;
  e.name = "张三";
  e.email = "z@example.org";
  e.home_tel = "1";
  e.work_tel = "2";
  e.fax_tel = "3";
  e.bp_tel = "4";
  e.post_code = "100000";
  e.company = "某单位";
  e.address = "某地";
  e.home_page = "http://example.org:8080/a";
  e.notes = std::move(notes);
  return e;
}

class AddressBookTest : public refdata::testing::ProgramDirTest {
 protected:
  // Text that ends with a line end gives one more, empty element, so the counts are one above the
  // number of lines written.
  Lines FileLines() const { return kelvari::lines::SplitFileText(Read("User.DAT")); }
};

TEST_F(AddressBookTest, AddAppendsTheEntryLines) {
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("a", {"x", "y"})));
  Lines lines = FileLines();
  ASSERT_EQ(lines.size(), 15u);  // separator, eleven fields, x, y, empty
  EXPECT_EQ(lines[0], "<<<<<<<<$$$>>>>>>>>");
  EXPECT_EQ(lines[1], "ID:a");
  EXPECT_EQ(lines[11], "HomePage:http://example.org:8080/a");
  EXPECT_EQ(lines[12], "x");
  EXPECT_EQ(lines[14], "");
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("b")));
  // Fourteen lines of the first entry, twelve of the second and the empty last element make 27.
  EXPECT_EQ(FileLines().size(), 27u);  // no notes: no lines at all
  EXPECT_EQ(ListAddressIds(dir_), (Lines{"a", "b"}));
  EXPECT_FALSE(Exists("User.BAK"));
}

TEST_F(AddressBookTest, EntryWithoutIdIsNotWritten) {
  EXPECT_FALSE(AddAddressEntry(dir_, Entry("")));
  EXPECT_FALSE(Exists("User.DAT"));
  // The refusal is tried again with a file present, since the first half only shows that none is
  // created.
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("a")));
  const std::string before = Read("User.DAT");
  EXPECT_FALSE(AddAddressEntry(dir_, Entry("")));
  EXPECT_EQ(Read("User.DAT"), before);
}

// A notes line equal to the separator would split the entry in two on the
// next read, and deleting the phantom second entry would take the rest of the
// real entry's notes with it: neither writer stores such a line. A line that
// only resembles the separator is a note like any other.
TEST_F(AddressBookTest, NotesLineEqualToTheSeparatorIsRefused) {
  const AddressEntry splitting = Entry("a", {"x", "<<<<<<<<$$$>>>>>>>>", "ID:phantom", "y"});
  // The result is the zero-based index within the notes: "x" is 0, the separator 1.
  EXPECT_EQ(SeparatorLineInNotes(splitting), std::optional<size_t>(1));
  EXPECT_FALSE(AddAddressEntry(dir_, splitting));
  EXPECT_FALSE(Exists("User.DAT"));

  ASSERT_TRUE(AddAddressEntry(dir_, Entry("a", {"x"})));
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("b")));
  const std::string before = Read("User.DAT");
  EXPECT_FALSE(ModifyAddressEntry(dir_, 0, splitting));
  EXPECT_EQ(Read("User.DAT"), before);
  EXPECT_EQ(ListAddressIds(dir_), (Lines{"a", "b"}));

  // One space before or after is enough to make a line differ: the comparison takes the whole line
  // and trims nothing.
  const AddressEntry alike = Entry("c", {" <<<<<<<<$$$>>>>>>>>", "<<<<<<<<$$$>>>>>>>> "});
  EXPECT_EQ(SeparatorLineInNotes(alike), std::nullopt);
  ASSERT_TRUE(AddAddressEntry(dir_, alike));
  EXPECT_EQ(ListAddressIds(dir_), (Lines{"a", "b", "c"}));
  EXPECT_EQ(ReadAddressEntry(dir_, 2), std::optional<AddressEntry>(alike));
}

TEST_F(AddressBookTest, ReadBackWholeValuesAndNotes) {
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("a", {"x", "", "y"})));
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("b")));
  // The empty note between x and y must survive, as blank lines inside the notes are content.
  EXPECT_EQ(ReadAddressEntry(dir_, 0), Entry("a", {"x", "", "y"}));
  EXPECT_EQ(ReadAddressEntry(dir_, 1), Entry("b"));
  EXPECT_FALSE(ReadAddressEntry(dir_, 2));
  EXPECT_TRUE(ListAddressIds(std::filesystem::path(dir_ / "none")).empty());
}

TEST_F(AddressBookTest, LabelsAreNotChecked) {
  // Values go by position: "X:one" gives the ID "one", and a line without a colon is taken whole.
  // The second separator is followed directly by the third, and the third by nothing, yet both
  // count as entries with an empty ID.
  Write("User.DAT",
        "<<<<<<<<$$$>>>>>>>>\r\nX:one\r\nno colon\r\n\r\n"
        "<<<<<<<<$$$>>>>>>>>\r\n"
        "<<<<<<<<$$$>>>>>>>>");
  EXPECT_EQ(ListAddressIds(dir_), (Lines{"one", "", ""}));
  auto e = ReadAddressEntry(dir_, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->id, "one");
  EXPECT_EQ(e->name, "no colon");
  EXPECT_EQ(e->email, "");
  EXPECT_EQ(e->home_page, "");  // a cut-off entry: the rest stays empty
  EXPECT_TRUE(e->notes.empty());
}

TEST_F(AddressBookTest, ModifyWithoutChangesIsByteIdentical) {
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("a", {"n1"})));
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("b", {"x", "y"})));
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("c")));
  const std::string before = Read("User.DAT");
  // First, middle and last position each take a different split of the file into lines before and
  // after the entry.
  for (size_t i = 0; i < 3; ++i) {
    auto e = ReadAddressEntry(dir_, i);
    ASSERT_TRUE(e);
    ASSERT_TRUE(ModifyAddressEntry(dir_, i, *e));
    EXPECT_EQ(Read("User.DAT"), before) << i;
  }
  EXPECT_FALSE(Exists("User.BAK"));
}

TEST_F(AddressBookTest, ModifyReplacesOneEntry) {
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("a", {"n1"})));
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("b", {"x", "y"})));
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("c")));
  AddressEntry changed = Entry("", {"z"});  // an empty ID is allowed here
  ASSERT_TRUE(ModifyAddressEntry(dir_, 1, changed));
  EXPECT_EQ(ListAddressIds(dir_), (Lines{"a", "", "c"}));
  EXPECT_EQ(ReadAddressEntry(dir_, 1), changed);
  EXPECT_EQ(ReadAddressEntry(dir_, 0), Entry("a", {"n1"}));
  EXPECT_EQ(ReadAddressEntry(dir_, 2), Entry("c"));
  // The last entry: the entries before it keep every line.
  ASSERT_TRUE(ModifyAddressEntry(dir_, 2, Entry("d", {"q"})));
  EXPECT_EQ(ReadAddressEntry(dir_, 2), Entry("d", {"q"}));
  EXPECT_EQ(ReadAddressEntry(dir_, 1), changed);
  // Three entries have the indices 0 to 2, so 3 is refused and does not append.
  EXPECT_FALSE(ModifyAddressEntry(dir_, 3, Entry("e")));
  EXPECT_EQ(ListAddressIds(dir_).size(), 3u);
}

TEST_F(AddressBookTest, DeleteLeavesOutOneEntry) {
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("a", {"n1"})));
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("b", {"x"})));
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("c")));
  ASSERT_TRUE(DeleteAddressEntry(dir_, 2));
  EXPECT_EQ(ListAddressIds(dir_), (Lines{"a", "b"}));
  EXPECT_EQ(ReadAddressEntry(dir_, 1), Entry("b", {"x"}));
  ASSERT_TRUE(DeleteAddressEntry(dir_, 0));
  EXPECT_EQ(ListAddressIds(dir_), Lines{"b"});
  // Entry b has moved from index 1 to 0, so 1 is now past the end.
  EXPECT_FALSE(DeleteAddressEntry(dir_, 1));
  // The only entry: the file goes.
  ASSERT_TRUE(DeleteAddressEntry(dir_, 0));
  EXPECT_FALSE(Exists("User.DAT"));
  EXPECT_TRUE(ListAddressIds(dir_).empty());
  EXPECT_FALSE(DeleteAddressEntry(dir_, 0));
  // Neither an empty User.DAT nor a backup may stay behind.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(AddressBookTest, AddAfterALastLineWithoutLineEnd) {
  // The last line lacks its line end. Were the new separator joined to "Name:n", entry b would not
  // be found and a's name would be wrong.
  Write("User.DAT", "<<<<<<<<$$$>>>>>>>>\r\nID:a\r\nName:n");
  ASSERT_TRUE(AddAddressEntry(dir_, Entry("b")));
  EXPECT_EQ(ListAddressIds(dir_), (Lines{"a", "b"}));
  EXPECT_EQ(ReadAddressEntry(dir_, 0)->name, "n");
}

}  // namespace
}  // namespace kelvari::userdata
