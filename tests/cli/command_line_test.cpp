// What kelvari-cli accepts on its command line and what it lets reach the
// terminal, run as a separate program in a sandbox of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/encoding.h"
#include "cli/cli_testutil.h"
#include "store/case_store.h"

namespace kelvari {
namespace {
using clitest::U;
namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::CliSandbox;

store::DAray Record(const std::string& subject, const std::string& category) {
  store::CaseIndexRecord r;
  r.gregorian_time = "2024年5月6日 7时8分";
  r.lunar_time = "甲辰年, 己巳月, 丙子日, 壬辰时(申酉空)";
  r.asker = "张\x1b[2J";
  r.category = category;
  r.subject = subject;
  r.gua_code = "11111114";
  r.gua_name = "乾为天";
  r.moving_flags = {0, 0, 1, 0, 0, 0};
  r.method = "摇钱起卦";
  r.kind = store::kKindSixLine;
  return store::DAray(r);
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store::CaseStore(box_.home()).AppendCaseText(Record("问工作", "事业"), "第一行\r\n");
  }
  CliSandbox box_;
};

TEST_F(CommandLineTest, UnknownOptionsAndLooseNumbersAreRefused) {
  // Two cases: a position whose byte offset wraps around lands inside them.
  store::CaseStore(box_.home()).AppendCaseText(Record("第二例", "事业"), "第二\r\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } kCases[] = {
      {{"render", "1", "--modren"}, "unknown option --modren"},
      {{"list", "--jsn"}, "unknown option --jsn"},
      {{"terms", "2024", "--xml"}, "unknown option --xml"},
      {{"list", "-j"}, "unknown option -j"},
      {{"import", "--force", "x.TSD"}, "unknown option --force"},
      {{"reftext-save", "ganzhi", "甲子", "--json"}, "unknown option --json"},
      {{"terms", "2024", "--json=yes"}, "--json takes no value"},
      {{"render", "1", "--width"}, "--width needs a value"},
      {{"liuyao", "--numbers", "3"}, "--numbers needs 2 values"},
      {{"calendar", "99999999999-01-01"}, "is no date"},
      {{"calendar", "2024-1-1"}, "is no date"},
      {{"calendar", "2024-03-01x"}, "is no date"},
      {{"calendar", " 2024-03-01"}, "is no date"},
      {{"calendar", "2024-02-30"}, "is no date"},
      {{"calendar", "2024-03-01", "12:"}, "is no time"},
      {{"calendar", "2024-03-01", "12:5"}, "is no time"},
      {{"calendar", "2024-03-01", "123"}, "is no time"},
      {{"calendar", "2024-03-01", "24"}, "is no time"},
      {{"calendar", "2024-03-01", "-1"}, "is no time"},
      {{"qimen", "--moment", "2024-03-01T12:00:00"}, "is no time"},
      {{"days", "2024-03-01", "2024-3-2"}, "is no date"},
      // Numbers beyond what their fields hold.
      {{"find", "x", "--to", "2147483648"}, "--to takes a date"},
      {{"find", "x", "--from", "99999999999999999999"}, "--from takes a date"},
      {{"terms", "4294969296"}, "is no year"},
      {{"show", "39416119815618702"}, "no case 39416119815618702"},
      {{"render", "1", "--width", "4294967298"}, "--width takes a number"},
  };
  for (const auto& c : kCases) {
    CliRun r = box_.Run(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << r.err;
  }
}

TEST_F(CommandLineTest, WellFormedArgumentsAreTaken) {
  const std::vector<std::vector<std::string>> kGood = {
      {"calendar", "2024-03-01", "12"},
      {"calendar", "2024-03-01", "9"},
      {"calendar", "2024-03-01", "12:30", "--json"},
      {"calendar", "2024-03-01T09:05"},
      {"list", "--json"},
      {"render", "1", "--width=40", "--modern"},
      {"render", "1", "--width", "40"},
  };
  for (const auto& args : kGood) {
    CliRun r = box_.Run(args);
    EXPECT_EQ(r.status, 0) << args[0] << " " << args[1] << ": " << r.err;
  }
  // After "--" an argument is a file name even when it looks like an option.
  CliRun r = box_.Run({"export", "1", "--", "--odd.TSD"}, box_.home(), box_.root());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(box_.root() / "--odd.TSD"));
  // A command's own usage on --help.
  r = box_.Run({"render", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: render N", 0), 0u) << r.out;
}

TEST_F(CommandLineTest, ControlCharactersFromACaseAreShownNotSentToTheTerminal) {
  // A received case whose fields would retitle the terminal, ring its bell
  // and break the list's rows.
  store::CaseStore(box_.home())
      .AppendCaseText(Record("标题\x1b]0;pwned\x07", "a\nb\tc"), "正文\x1b[31m红\r\n第二行\r\n");
  auto no_controls = [](const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
      auto b = static_cast<unsigned char>(c);
      return (b < 0x20 && c != '\n' && c != '\t') || b == 0x7f;
    });
  };
  CliRun list = box_.Run({"list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_TRUE(no_controls(list.out)) << list.out;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
  EXPECT_NE(list.out.find(U("2\t六爻\ta\\nb\\tc\t标题\\x1b]0;pwned\\x07\t")), std::string::npos)
      << list.out;

  CliRun show = box_.Run({"show", "2"});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_TRUE(no_controls(show.out)) << show.out;
  EXPECT_NE(show.out.find(U("求占人: 张\\x1b[2J\n")), std::string::npos) << show.out;
  EXPECT_NE(show.out.find(U("\n正文\\x1b[31m红\n第二行\n")), std::string::npos) << show.out;

  CliRun render = box_.Run({"render", "2"});
  ASSERT_EQ(render.status, 0) << render.err;
  EXPECT_TRUE(no_controls(render.out)) << render.out;

  // --json keeps the exact text, escaped the JSON way.
  CliRun json = box_.Run({"show", "2", "--json"});
  EXPECT_NE(json.out.find("\\u001b]0;pwned\\u0007"), std::string::npos) << json.out;

  // The import's message names the subject the same way.
  const fs::path file = box_.root() / "in.TSD";
  ASSERT_EQ(box_.Run({"export", "2", file.string()}).status, 0);
  CliRun im = box_.Run({"import", file.string()}, box_.root() / "other");
  EXPECT_EQ(im.status, 0) << im.err;
  EXPECT_TRUE(no_controls(im.out)) << im.out;
  EXPECT_NE(im.out.find(U("标题\\x1b]0;pwned\\x07")), std::string::npos) << im.out;
}

// A line feed or a tab inside a header field stays inside its row of `find`
// and `stats`: no row can be forged.
TEST_F(CommandLineTest, FindAndStatsRowsCannotBeForged) {
  store::CaseStore(box_.home()).AppendCaseText(Record("subj\nFAKE\t2", "cat\nFAKE\t9"), "正文\r\n");
  CliRun find = box_.Run({"find", "subj", "--field", "subject"});
  ASSERT_EQ(find.status, 0) << find.err;
  EXPECT_EQ(find.out, "2\tsubj\\nFAKE\\t2\n");

  CliRun stats = box_.Run({"stats"});
  ASSERT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("\ncat\\nFAKE\\t9\t1\n"), std::string::npos) << stats.out;
  EXPECT_EQ(stats.out.find("\nFAKE"), std::string::npos) << stats.out;
}

}  // namespace
}  // namespace kelvari
