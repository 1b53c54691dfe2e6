// merge through the built kelvari-cli: two copies of one notebook changed
// apart come together without losing either side's changes, a second merge
// adds nothing, and the other directory is never touched.
#include <gtest/gtest.h>

#include "cases/store_merge.h"
#include "cli/cli_testutil.h"
#include "store/case_store.h"

namespace kelvari {
namespace {
namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::ReadAll;
using clitest::WriteAll;
using store::CaseIndexRecord;
using store::CaseStore;
using store::DAray;

// Equal arguments give equal records, which lets the merge test replace a case's text while its
// record fields stay the same. The hour sets the cases apart in time as well as in subject.
DAray Case(const std::string& subject, int hour) {
  CaseIndexRecord r;
  r.gregorian_time = " 2024年, 3月, 15日, " + std::to_string(hour) + "时";
  r.lunar_time = " 甲辰年, 丁卯月, 戊寅日, 丁巳时(申酉空)";
  r.asker = "张三";
  r.subject = subject;
  r.gua_code = "11111114";
  return DAray(r);
}

// Every file of a directory with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Keyed by path, so a file added or removed makes two snapshots differ just as changed bytes
    // do.
    if (e.is_regular_file()) out[e.path().string()] = ReadAll(e.path());
  }
  return out;
}

std::vector<std::string> Subjects(const fs::path& dir) {
  std::vector<std::string> out;
  // Subjects come in the order of the index, which the merge test checks too.
  CaseStore(dir).ForEachRecord([&](size_t, const DAray& r) { out.push_back(r.Decode().subject); });
  return out;
}

TEST(MergeCliTest, TwoCopiesChangedApartComeTogether) {
  clitest::CliSandbox box;
  const fs::path here = box.home();
  const fs::path laptop = box.root() / "laptop";
  {
    // The block ends the store object before the directory is copied.
    CaseStore s(here);
    s.AppendCaseText(Case("a", 1), "text a\r\n");
    s.AppendCaseText(Case("b", 2), "text b\r\n");
    s.AppendCaseText(Case("c", 3), "text c\r\n");
  }
  // Creates the laptop directory and copies the files directly inside this one.
  fs::copy(here, laptop);
  {
    // Here b changes; on the laptop c changes and d is new.
    CaseStore s(here);
    // The case is found by the offset and length of its present text, so both are read from the
    // store just before the call.
    ASSERT_TRUE(s.ReplaceCaseText(s.ReadRecord(1)->text_offset(), s.ReadRecord(1)->text_length(),
                                  Case("b", 2), "text b, changed here\r\n"));
    CaseStore l(laptop);
    ASSERT_TRUE(l.ReplaceCaseText(l.ReadRecord(2)->text_offset(), l.ReadRecord(2)->text_length(),
                                  Case("c", 3), "text c, changed on the laptop\r\n"));
    l.AppendCaseText(Case("d", 4), "text d\r\n");
  }
  // Taken after the laptop's own edits but before the dry run, so the later comparison covers both
  // merges.
  const auto laptop_before = Snapshot(laptop);
  const std::string idx_before = ReadAll(here / "Vantel.IDX");

  CliRun dry = box.Run({"merge", laptop.string(), "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  // Only a is equal on both sides, d is new, and b and c differ in text: 1 same, 1 added, 2 both
  // kept.
  EXPECT_EQ(dry.out, "would be: 1 added, 1 same, 2 both kept\n");
  EXPECT_TRUE(ReadAll(here / "Vantel.IDX") == idx_before);

  CliRun r = box.Run({"merge", laptop.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 added, 1 same, 2 both kept\n");
  const std::string b2 = cases::MarkedSubject("b");
  const std::string c2 = cases::MarkedSubject("c");
  // The cases already here keep their places; the laptop's follow in its own order, with b and c
  // under marked subjects.
  EXPECT_EQ(Subjects(here), (std::vector<std::string>{"a", "b", "c", b2, c2, "d"}));
  CaseStore s(here);
  EXPECT_EQ(s.ReadText(*s.ReadRecord(1)), "text b, changed here\r\n");
  // The laptop never changed b, but its older text still differs from the one here, so it is kept
  // as the marked copy.
  EXPECT_EQ(s.ReadText(*s.ReadRecord(3)), "text b\r\n");
  EXPECT_EQ(s.ReadText(*s.ReadRecord(4)), "text c, changed on the laptop\r\n");
  // Nothing in the other directory changed, nor was anything made there.
  EXPECT_TRUE(Snapshot(laptop) == laptop_before);

  // A second merge finds every case here already.
  const std::string idx = ReadAll(here / "Vantel.IDX");
  const std::string dat = ReadAll(here / "Vantel.DAT");
  r = box.Run({"merge", laptop.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // All four laptop cases count as same: a and d directly, b and c through the marked copies
  // stored by the first merge.
  EXPECT_EQ(r.out, "0 added, 4 same, 0 both kept\n");
  EXPECT_TRUE(ReadAll(here / "Vantel.IDX") == idx);
  EXPECT_TRUE(ReadAll(here / "Vantel.DAT") == dat);
}

TEST(MergeCliTest, WhatCannotBeMergedIsRefused) {
  clitest::CliSandbox box;
  CaseStore(box.home()).AppendCaseText(Case("a", 1), "x\r\n");
  const fs::path empty = box.root() / "empty";
  fs::create_directories(empty);
  const fs::path interrupted = box.root() / "interrupted";
  fs::copy(box.home(), interrupted);
  // The presence of this file is what the refusal as interrupted rests on; the index and texts are
  // plain copies.
  WriteAll(interrupted / "Vantel.JNL", "partial");
  const fs::path torn = box.root() / "torn";
  fs::copy(box.home(), torn);
  // The copied index covers only the 3 bytes "x\r\n", so the 4 bytes of "more" belong to no
  // record.
  WriteAll(torn / "Vantel.DAT", "x\r\nmore");
  const struct {
    fs::path dir;
    const char* reason;
  } kCases[] = {
      {empty, "holds no case store"},
      {interrupted, "was interrupted"},
      {torn, "bytes no record covers"},
      {box.home(), "is this program directory"},
  };
  // Read once before the loop, so every refusal is checked against the same untouched index.
  const std::string idx = ReadAll(box.home() / "Vantel.IDX");
  for (const auto& c : kCases) {
    CliRun r = box.Run({"merge", c.dir.string()});
    EXPECT_EQ(r.status, 1) << c.dir;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(box.home() / "Vantel.IDX"), idx);
  }
}

}  // namespace
}  // namespace kelvari
