// dump and load through the built kelvari-cli: a store dumped and loaded
// into an empty program directory comes back byte for byte, whatever its
// cases hold; bad lines are named and nothing is stored unless all are good.
#include <gtest/gtest.h>

#include "base/json.h"
#include "cli/cli_testutil.h"
#include "store/case_store.h"

namespace kelvari {
namespace {
namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::ReadAll;
using clitest::U;
using clitest::WriteAll;
using store::CaseIndexRecord;
using store::CaseStore;
using store::DAray;

// Builds the base record the dump test varies. Its values are tied to that test's expectations:
// the tenth hour of 2024-03-15 must come out as the moment 2024-03-15T10:00, and the flags
// {1,0,0,0,1,0} as "100010". The kind is left at its default.
CaseIndexRecord Six(const std::string& subject) {
  CaseIndexRecord r;
  r.gregorian_time = " 2024年, 3月, 15日, 10时";
  r.lunar_time = " 甲辰年, 丁卯月, 戊寅日, 丁巳时(申酉空)";
  r.asker = "张三";
  r.category = "事业";
  r.category_index = 3;
  r.subject = subject;
  r.gua_code = "01000152";
  r.gua_name = "水雷屯";
  r.moving_flags = {1, 0, 0, 0, 1, 0};
  r.method = "时间起卦";
  return r;
}

class DumpLoadCliTest : public ::testing::Test {
 protected:
  // gtest makes a new fixture for each test, so each has its own home; the bad-line test relies on
  // finding no Vantel.IDX there.
  clitest::CliSandbox box_;
};

TEST_F(DumpLoadCliTest, DumpThenLoadGivesTheSameFilesByteForByte) {
  CaseStore s(box_.home());
  s.AppendCaseText(DAray(Six("问事业")), "第一行\r\n第二行\r\n");
  CaseIndexRecord qimen = Six("奇门");
  qimen.kind = store::kKindQimen;
  qimen.ju_prefix = "阴九";
  s.AppendCaseText(DAray(qimen), "奇门的内容\r\n");
  s.AppendCaseText(DAray(Six("没有内容")), "");
  // Names outside the common set, and the user-defined area of the code page.
  CaseIndexRecord rare = Six("堃喆");
  rare.asker = "\xAA\xA1\xAA\xA2";
  rare.interpreter = "\xFE\xFE";
  // Neither 0x80 before a space nor 0xFF before a carriage return forms a two-byte character, yet
  // both bytes must survive the trip through UTF-8 JSON.
  s.AppendCaseText(DAray(rare), "\x80 lone bytes \xFF\r\n");
  // Every field as long as it can be.
  CaseIndexRecord full = Six(std::string(255, 's'));
  full.asker = std::string(24, 'a');
  // Twelve characters of two bytes each in code page 936, so 24 bytes.
  full.interpreter = "一二三四五六七八九十一二";
  full.category = std::string(24, 'c');
  // The largest index accepted; 256 is among the bad lines below.
  full.category_index = 255;
  full.gregorian_time = std::string(32, 'g');
  full.lunar_time = std::string(40, 'l');
  full.gua_name = "12345678";
  full.method = "其它方式";
  // Longer than 65535 bytes, so a text length cut to 16 bits would come back as 4464. It also has
  // no line end.
  s.AppendCaseText(DAray(full), std::string(70000, 'x'));
  // Bytes after a field's end, reserved bytes and a kind of neither sort
  // travel too.
  std::string odd(DAray(Six("odd")).view());
  // The category 事业 takes four bytes, so byte 10 lies past its end, where decoding the field alone
  // would not show it. The edits are therefore made on the encoded record.
  odd[store::field::kCategoryOffset + 10] = 'z';
  odd[store::field::kReserved2Offset + 3] = 7;
  odd[store::field::kKindOffset] = 5;
  odd[store::field::kMovingOffset] = 2;
  s.AppendCaseText(DAray::FromBytes(odd), "odd\r\n");

  CliRun dump = box_.Run({"dump", "--jsonl"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // One JSON object per line, UTF-8, with the fields by name.
  std::istringstream lines(dump.out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    auto v = json::Parse(line);
    // Must stop the test on failure, since the checks below dereference the value.
    ASSERT_TRUE(v.value) << line;
    if (count == 1) {
      EXPECT_EQ(v.value->Find("subject")->string, U("问事业"));
      EXPECT_EQ(v.value->Find("movingFlags")->string, "100010");
      EXPECT_EQ(v.value->Find("moment")->string, "2024-03-15T10:00");
      EXPECT_EQ(v.value->Find("chart")->Find("name")->string, U("水雷屯"));
      EXPECT_EQ(v.value->Find("record"), nullptr);  // the fields give the record
    }
  }
  EXPECT_EQ(count, 6);

  const fs::path file = box_.root() / "cases.jsonl";
  WriteAll(file, dump.out);
  const fs::path other = box_.root() / "other";
  fs::create_directories(other);
  // The second argument makes the empty directory the program directory of this run; the first
  // store stays as the reference.
  CliRun load = box_.Run({"load", file.string()}, other);
  ASSERT_EQ(load.status, 0) << load.err;
  EXPECT_EQ(load.out, "6 stored, 0 skipped\n");
  // Whole files are compared, so the order of the cases, their text offsets and the bytes of every
  // record have to agree, not just the decoded fields.
  EXPECT_EQ(ReadAll(other / "Vantel.IDX"), ReadAll(box_.home() / "Vantel.IDX"));
  EXPECT_EQ(ReadAll(other / "Vantel.DAT"), ReadAll(box_.home() / "Vantel.DAT"));
}

TEST_F(DumpLoadCliTest, BadLinesAreNamedAndNothingIsStoredUnlessAllAreGood) {
  const std::string good =
      "{\"kind\":\"six\",\"subject\":\"" + U("好") + "\",\"text\":\"a\\r\\n\"}";
  // Each reason is matched directly after the line number, so it must be the start of the message;
  // the rest of the message is left open.
  const struct {
    std::string line;
    std::string reason;
  } kBad[] = {
      {"{\"kind\":\"six\",", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {"{\"kind\":\"six\",\"subjet\":\"x\"}", "unknown key \"subjet\""},
      {"{\"kind\":\"six\",\"asker\":\"" + std::string(25, 'a') + "\"}",
       "asker is 25 bytes; its field holds 24"},
      {"{\"kind\":\"six\",\"text\":\"\xF0\x9F\x98\x80\"}", "text holds a character"},
      {"{\"kind\":\"both\"}", "kind is neither"},
      {"{\"subject\":\"x\"}", "kind is missing"},
      {"{\"kind\":\"six\",\"movingFlags\":\"12\"}", "movingFlags is not six digits"},
      {"{\"kind\":\"six\",\"categoryIndex\":256}", "categoryIndex is not a whole number"},
      {"{\"kind\":\"six\",\"record\":\"AAAA\"}", "record is not 468 bytes"},
  };
  for (const auto& c : kBad) {
    const fs::path file = box_.root() / "in.jsonl";
    WriteAll(file, good + "\n\n" + c.line + "\n" + good + "\n");
    CliRun r = box_.Run({"load", file.string()});
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_NE(r.err.find("line 3: " + c.reason), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(box_.home() / "Vantel.IDX")) << c.line;
  }
  const fs::path file = box_.root() / "in.jsonl";
  WriteAll(file, good + "\n" + kBad[0].line + "\n" + good + "\n");
  CliRun r = box_.Run({"load", file.string(), "--skip-bad"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2 stored, 1 skipped\n");
  // A skipped line is still named on stderr although the run succeeds.
  EXPECT_NE(r.err.find("line 2: not JSON"), std::string::npos) << r.err;
  CaseStore s(box_.home());
  ASSERT_EQ(s.Count(), 2u);
  EXPECT_EQ(s.ReadRecord(1)->Decode().subject, "好");
  EXPECT_EQ(s.ReadText(*s.ReadRecord(1)), "a\r\n");
  // Positions count from 0, so this is the second good line. The first text, "a\r\n", is 3 bytes
  // long, and the skipped line leaves no gap before the second.
  EXPECT_EQ(s.ReadRecord(1)->text_offset(), 3);
}

}  // namespace
}  // namespace kelvari
