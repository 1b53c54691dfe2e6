// add, edit, delete and the import of several files through the built
// kelvari-cli: what is stored, what is refused (status 2, nothing written),
// and that an edit changes only what it is given.
#include <gtest/gtest.h>

#include "base/encoding.h"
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

class CaseWriteCliTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::vector<std::string>& args) { return box_.Run(args); }

  // A text file in UTF-8.
  std::string TextFile(const std::string& name, const std::string& utf8) {
    const fs::path p = box_.root() / name;
    WriteAll(p, utf8);
    return p.string();
  }

  CaseIndexRecord Record(size_t i) { return CaseStore(home_).ReadRecord(i)->Decode(); }

  // Adds a case and returns the position printed.
  std::string Add(std::vector<std::string> args, const std::string& text = "内容\n") {
    args.insert(args.begin(), "add");
    args.push_back("--text-file");
    args.push_back(TextFile("text.txt", U(text)));
    CliRun r = Cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  clitest::CliSandbox box_;
  fs::path home_ = box_.home();
};

TEST_F(CaseWriteCliTest, AddStoresTheCaseAndPrintsItsPosition) {
  EXPECT_EQ(Add({"--time", "2024-03-15T10:30", "--numbers", "8", "16", "--subject", U("问事"),
                 "--asker", U("张三")}),
            "1\n");
  EXPECT_EQ(Add({"--kind", "qimen", "--time", "2024-03-15T10:30", "--subject", U("奇门")},
                "第一行\r\n第二行\n"),
            "2\n");
  const CaseIndexRecord six = Record(0);
  EXPECT_EQ(six.gua_name, "坤为地");
  EXPECT_EQ(six.moving_flags, (std::array<uint8_t, 6>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(six.asker, "张三");
  EXPECT_EQ(six.category, "天气");  // the first entry, as the editor opens
  EXPECT_EQ(six.lunar_time, " 甲辰年, 丁卯月, 戊寅日, 丁巳时(申酉空)");
  const CaseIndexRecord qimen = Record(1);
  EXPECT_EQ(qimen.kind, store::kKindQimen);
  EXPECT_FALSE(qimen.ju_prefix.empty());
  // Line ends of the file become the case text's; the last one starts no empty line.
  EXPECT_EQ(CaseStore(home_).ReadText(*CaseStore(home_).ReadRecord(1)), "第一行\r\n第二行\r\n");
}

TEST_F(CaseWriteCliTest, WhatTheEditorRefusesIsRefusedAndNothingIsWritten) {
  Add({"--time", "2024-03-15T10:30", "--subject", "x"});
  const std::string idx = ReadAll(home_ / "Vantel.IDX");
  const std::string dat = ReadAll(home_ / "Vantel.DAT");
  const std::string ok = TextFile("ok.txt", "text\n");
  const std::string bad_text = TextFile("bad.txt", "fine\nnot \xF0\x9F\x98\x80 fine\n");
  const std::string empty = TextFile("empty.txt", "");
  const std::string t = "2024-03-15T10:30";
  const struct {
    std::vector<std::string> args;
    std::string said;
  } kCases[] = {
      {{"--subject", "s", "--asker", "\xF0\x9F\x98\x80", "--text-file", ok},
       "the value of --asker holds a character the stored code page (936) cannot hold "
       "('\xF0\x9F\x98\x80')"},
      {{"--subject", "s", "--text-file", bad_text}, "in line 2 a character"},
      {{"--subject", "s", "--category", U("风水"), "--text-file", ok},
       U("'风水' is no category of the list")},
      {{"--subject", std::string(256, 's'), "--text-file", ok}, U("主题最多255个字节")},
      {{"--subject", "s", "--reader", U("一二三四五六七八九十一二三"), "--text-file", ok},
       U("解卦人最多24个字节")},
      {{"--subject", " ", "--text-file", ok}, U("主题和内容不能为空!")},
      {{"--subject", "s", "--text-file", empty}, U("主题和内容不能为空!")},
      {{"--kind", "qimen", "--subject", "s", "--text-file", ok},
       U("请在时间设置里选择您要的奇门局数!")},
      {{"--time", t, "--numbers", "50", "1", "--subject", "s", "--text-file", ok}, "0 to 49"},
      {{"--code", "12345678", "--subject", "s", "--text-file", ok}, "no hexagram code"},
      {{"--name", U("没有这卦"), "--subject", "s", "--text-file", ok}, "no hexagram name"},
      {{"--time", t, "--casting", "time", "--moving", "000001", "--subject", "s", "--text-file",
        ok},
       "sets the moving lines itself"},
      {{"--ju", U("阳一"), "--subject", "s", "--text-file", ok}, "a ju goes with a Qi Men case"},
      {{"--kind", "qimen", "--ju", U("阳十"), "--subject", "s", "--text-file", ok}, "no ju"},
      {{"--method", U("看相"), "--subject", "s", "--text-file", ok}, "no casting method"},
      {{"--kind", "other", "--subject", "s", "--text-file", ok}, "--kind takes six or qimen"},
      {{"--time", "1900-01-01T10:00", "--subject", "s", "--text-file", ok},
       "outside the calendar tables"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"add"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliRun r = Cli(args);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadAll(home_ / "Vantel.IDX"), idx);
    EXPECT_EQ(ReadAll(home_ / "Vantel.DAT"), dat);
  }
}

TEST_F(CaseWriteCliTest, EditChangesOnlyWhatItIsGiven) {
  Add({"--time", "2024-03-15T10:30", "--name", U("水雷屯"), "--moving", "100000", "--subject",
       U("问一"), "--asker", U("甲")},
      "一\n");
  Add({"--kind", "qimen", "--time", "2024-03-15T10:30", "--subject", U("问二")}, "二\n");
  const CaseIndexRecord first = Record(0);
  const CaseIndexRecord second = Record(1);

  CliRun r = Cli({"edit", "1", "--asker", U("乙")});
  ASSERT_EQ(r.status, 0) << r.err;
  CaseIndexRecord want = first;
  want.asker = "乙";
  EXPECT_EQ(Record(0), want);
  EXPECT_EQ(Record(1), second);

  // A new moment gives new time texts; the cast hexagram stays.
  r = Cli({"edit", "1", "--time", "2025-07-01T08:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  const CaseIndexRecord moved = Record(0);
  EXPECT_NE(moved.lunar_time, first.lunar_time);
  EXPECT_EQ(moved.gua_code, first.gua_code);
  EXPECT_EQ(moved.moving_flags, first.moving_flags);
  // A longer text moves the later case's text, which stays whole.
  const std::string longer = TextFile("longer.txt", U("更长的内容\n第二行\n"));
  r = Cli({"edit", "1", "--text-file", longer, "--moving", "000000"});
  ASSERT_EQ(r.status, 0) << r.err;
  CaseStore s(home_);
  EXPECT_EQ(s.ReadText(*s.ReadRecord(0)), "更长的内容\r\n第二行\r\n");
  EXPECT_EQ(s.ReadText(*s.ReadRecord(1)), "二\r\n");
  EXPECT_EQ(Record(0).moving_flags, (std::array<uint8_t, 6>{}));

  // A Qi Men case takes the ju of its new moment.
  r = Cli({"edit", "2", "--time", "2024-08-15T10:30"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Record(1).ju_prefix, second.ju_prefix);
  EXPECT_EQ(Record(1).kind, store::kKindQimen);

  const std::string idx = ReadAll(home_ / "Vantel.IDX");
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"edit", "3", "--asker", "x"},
        std::vector<std::string>{"edit", "1", "--category", U("没有")},
        std::vector<std::string>{"edit", "2", "--casting", "time"},
        std::vector<std::string>{"edit", "1", "--subject", ""}}) {
    r = Cli(bad);
    EXPECT_EQ(r.status, 2) << bad[1] << " " << bad[2];
    EXPECT_EQ(ReadAll(home_ / "Vantel.IDX"), idx);
  }
}

TEST_F(CaseWriteCliTest, DeleteAsksOrTakesYes) {
  Add({"--subject", U("一")}, "aaa\n");
  Add({"--subject", U("二")}, "bbbb\n");
  // Not on a terminal and without --yes: nothing is deleted.
  CliRun r = Cli({"delete", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  EXPECT_EQ(CaseStore(home_).Count(), 2u);
  r = Cli({"delete", "1", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  CaseStore s(home_);
  ASSERT_EQ(s.Count(), 1u);
  EXPECT_EQ(s.ReadRecord(0)->Decode().subject, "二");
  EXPECT_EQ(s.ReadText(*s.ReadRecord(0)), "bbbb\r\n");
  EXPECT_EQ(Cli({"delete", "2", "--yes"}).status, 2);
}

TEST_F(CaseWriteCliTest, ImportTakesSeveralFilesAndDirectories) {
  Add({"--subject", U("原有")});
  const fs::path one = box_.root() / "one.TSD";
  ASSERT_EQ(Cli({"export", "1", one.string()}).status, 0);
  const fs::path dir = box_.root() / "cases";
  fs::create_directories(dir);
  fs::copy_file(one, dir / "b.tsd");
  fs::copy_file(one, dir / "a.TSD");
  WriteAll(dir / "bad.TSD", "not a case file");
  WriteAll(dir / "notes.txt", "not looked at");
  CliRun r = Cli({"import", one.string(), dir.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((dir / "bad.TSD").string() + ": " + U("文件格式错误！")), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("imported as case 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("imported as case 4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3 imported, 1 refused\n"), std::string::npos) << r.out;
  EXPECT_EQ(CaseStore(home_).Count(), 4u);
  r = Cli({"import", one.string(), one.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("2 imported, 0 refused"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kelvari

namespace kelvari {
namespace {

using store::DAray;

TEST(ExportAllCliTest, EveryCaseGetsASafeNameOfItsOwn) {
  clitest::CliSandbox box;
  CaseStore s(box.home());
  for (const char* subject : {"问/搬家", "..隐藏", "", "问/搬家"}) {
    store::CaseIndexRecord r;
    r.subject = subject;
    s.AppendCaseText(DAray(r), std::string("text of ") + subject + "\r\n");
  }
  // A directory named in Chinese, as typed; a file already there is kept.
  const fs::path dir = box.root() / U("导出");
  fs::create_directories(dir);
  WriteAll(dir / U("0001-问_搬家.tsd"), "mine");
  CliRun r = box.Run({"export", "--all", dir.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "4 case files written\n");
  EXPECT_EQ(ReadAll(dir / U("0001-问_搬家.tsd")), "mine");
  for (const std::string& name : {U("0001-问_搬家-2.tsd"), U("0002-隐藏.tsd"),
                                  std::string("0003.tsd"), U("0004-问_搬家.tsd")}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  // Each file imports back as its case.
  const fs::path other = box.root() / "other";
  fs::create_directories(other);
  ASSERT_EQ(box.Run({"import", (dir / U("0002-隐藏.tsd")).string()}, other).status, 0);
  EXPECT_EQ(CaseStore(other).ReadRecord(0)->Decode().subject, "..隐藏");
}

}  // namespace
}  // namespace kelvari
