// The case commands of kelvari-cli, run as a separate program over a program
// directory of their own (KELVARI_HOME) and a private runtime directory of
// their own (XDG_RUNTIME_DIR), so that no real desktop program is reached.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "base/encoding.h"
#include "base/instance_link.h"
#include "cli/cli_testutil.h"
#include "store/case_store.h"
#include "userdata/ini_profile.h"
#include "userdata/settings.h"

namespace kelvari {
namespace {
using clitest::U;
namespace fs = std::filesystem;
using clitest::ReadAll;
using clitest::WriteAll;
using store::CaseStore;
using store::DAray;

DAray MakeRecord(const std::string& subject, uint8_t kind = store::kKindSixLine,
                 const std::string& category = "事业") {
  store::CaseIndexRecord r;
  r.gregorian_time = "2024年5月6日 7时8分";
  r.lunar_time = "甲辰年, 己巳月, 丙子日, 壬辰时(申酉空)";
  r.category = category;
  r.subject = subject;
  r.gua_code = "11111114";
  r.gua_name = "乾为天";
  r.moving_flags = {0, 0, 1, 0, 0, 0};
  r.method = "摇钱起卦";
  r.kind = kind;
  if (kind == store::kKindQimen) r.ju_prefix = "阳一";
  return DAray(r);
}

using clitest::CliRun;

class CasesCliTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::vector<std::string>& args, const fs::path& home) {
    return clitest::RunCli(args, {home, runtime_, box_.root() / "config", {}});
  }
  CliRun Cli(const std::vector<std::string>& args) { return Cli(args, home_); }

  // Where a desktop program running on `home` listens.
  fs::path Socket(const fs::path& home) const {
    return runtime_ / "kelvari" / instance_link::SocketNameFor(home);
  }
  fs::path Socket() const { return Socket(home_); }

  // Two cases: a six-line case and a Qi Men case.
  void Fill() {
    CaseStore s(home_);
    s.AppendCaseText(MakeRecord("问工作"), "第一行\r\n  second line  \r\n");
    s.AppendCaseText(MakeRecord("问财运", store::kKindQimen, "财运"), "奇门的内容\r\n");
  }

  clitest::CliSandbox box_;
  fs::path home_ = box_.home();
  fs::path runtime_ = box_.runtime();
};

TEST_F(CasesCliTest, ListAndShow) {
  Fill();
  CliRun list = Cli({"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, U("1\t六爻\t事业\t问工作\t2024年5月6日 7时8分\n"
                        "2\t奇门\t财运\t问财运\t2024年5月6日 7时8分\n"));
  CliRun json = Cli({"list", "--json"});
  EXPECT_NE(json.out.find(U("\"position\":2,\"kind\":\"奇门\",\"category\":\"财运\"")),
            std::string::npos)
      << json.out;
  CliRun show = Cli({"show", "1"});
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find(U("主题: 问工作\n")), std::string::npos) << show.out;
  EXPECT_NE(show.out.find(U("卦: 乾为天 (11111114, 动爻 001000)\n")), std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find(U("\n\n第一行\n  second line  \n")), std::string::npos) << show.out;
  CliRun qimen = Cli({"show", "2"});
  EXPECT_NE(qimen.out.find(U("局: 阳一\n")), std::string::npos) << qimen.out;
}

// A damaged journal of an interrupted edit: reading goes on and says once what
// happened, changes are refused, check names the state and exits 1, repair
// sets the untrusted cases aside and the store takes changes again.
TEST_F(CasesCliTest, ADamagedJournalIsReportedCheckedAndRepaired) {
  Fill();
  const fs::path file = box_.root() / "one.TSD";
  ASSERT_EQ(Cli({"export", "1", file.string()}).status, 0);
  // A journal of the store's whose head is lost in both copies.
  WriteAll(home_ / "Vantel.JNL", "KVU2" + std::string(300, '\x5a'));
  CliRun list = Cli({"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find(U("问财运")), std::string::npos) << list.out;
  const std::string told = "kelvari-cli list: an edit of the cases was interrupted";
  ASSERT_NE(list.err.find(told), std::string::npos) << list.err;
  EXPECT_EQ(list.err.find(told, list.err.find(told) + 1), std::string::npos) << list.err;
  EXPECT_NE(list.err.find("Vantel-damaged.JNL"), std::string::npos) << list.err;
  CliRun import = Cli({"import", file.string()});
  EXPECT_EQ(import.status, 2) << import.err;
  EXPECT_NE(import.err.find("kelvari-cli repair"), std::string::npos) << import.err;
  CliRun check = Cli({"check"});
  EXPECT_EQ(check.status, 1) << check.out << check.err;
  EXPECT_NE(check.out.find("journal: damaged"), std::string::npos) << check.out;
  CliRun repair = Cli({"repair"});
  EXPECT_EQ(repair.status, 0) << repair.err;
  EXPECT_NE(repair.out.find("Vantel-repair-"), std::string::npos) << repair.out;
  EXPECT_EQ(Cli({"check"}).status, 0);
  EXPECT_EQ(Cli({"import", file.string()}).status, 0);
  EXPECT_EQ(Cli({"repair"}).out.find("nothing to repair"), 0u);
}

TEST_F(CasesCliTest, ExportThenImportIntoAnEmptyProgramDirectory) {
  Fill();
  const fs::path file = box_.root() / "out.TSD";
  CliRun ex = Cli({"export", "1", file.string()});
  ASSERT_EQ(ex.status, 0) << ex.err;
  CaseStore home(home_);
  const DAray first = home.LoadAll()[0];
  // The viewer's lines: trimmed, each followed by CR LF.
  EXPECT_EQ(ReadAll(file), std::string(first.view()) + "第一行\r\nsecond line\r\n");

  const fs::path other = box_.root() / "other";
  CliRun im = Cli({"import", file.string()}, other);
  ASSERT_EQ(im.status, 0) << im.err;
  EXPECT_NE(im.out.find(U("imported as case 1: 问工作")), std::string::npos) << im.out;
  CaseStore o(other);
  ASSERT_EQ(o.LoadAll().size(), 1u);
  DAray got = o.LoadAll()[0];
  EXPECT_EQ(got.text_offset(), 0);
  DAray want = first;
  want.set_text_length(got.text_length());
  EXPECT_EQ(got, want);
  EXPECT_EQ(o.ReadText(got), "第一行\r\nsecond line\r\n");
  // The temporary files (in the private directory) are gone again.
  EXPECT_TRUE(fs::is_empty(runtime_ / "kelvari"));
}

TEST_F(CasesCliTest, ExportWrapsToTheGivenWidth) {
  CaseStore s(home_);
  s.AppendCaseText(MakeRecord("w"), "abcdefghij甲乙\r\n");
  const fs::path file = box_.root() / "w.TSD";
  ASSERT_EQ(Cli({"export", "1", file.string(), "--width", "11"}).status, 0);
  // The character that would straddle column 11 moves whole to the next line.
  EXPECT_EQ(ReadAll(file).substr(store::kRecordSize), "abcdefghij\r\n甲乙\r\n");
}

TEST_F(CasesCliTest, ErrorsExitWithStatusTwoAndChangeNothing) {
  Fill();
  const std::string idx = ReadAll(home_ / "Vantel.IDX");
  const std::string dat = ReadAll(home_ / "Vantel.DAT");
  const fs::path junk = box_.root() / "junk.TSD";
  WriteAll(junk, std::string(600, 'j'));
  const fs::path short_file = box_.root() / "short.TSD";
  WriteAll(short_file, "Vantel and no more");
  WriteAll(box_.root() / "a-file", "x");
  // A pipe nobody writes to: opening it would wait for ever.
  const fs::path fifo = box_.root() / "pipe.TSD";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } kCases[] = {
      {{"show", "3"}, "no case 3: the store holds 2 cases"},
      {{"show", "0"}, "no case 0"},
      {{"show", "x"}, "no case x"},
      {{"export", "9", (box_.root() / "x.TSD").string()}, "no case 9"},
      {{"export", "1", (box_.root() / "a-file" / "x.TSD").string()},
       "file error: cannot write " + (box_.root() / "a-file" / "x.TSD").string() +
           ": Not a directory"},
      {{"export", "1", (box_.root() / "no-dir" / "x.TSD").string()},
       "cannot write " + (box_.root() / "no-dir" / "x.TSD").string() +
           ": No such file or directory"},
      {{"list", "extra"}, "usage: list"},
      // An existing name that is no regular file stays what it is.
      {{"export", "1", fifo.string()}, "it exists and is not a regular file"},
      {{"export", "1", box_.root().string()}, "it exists and is not a regular file"},
  };
  for (const auto& c : kCases) {
    CliRun r = Cli(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(home_ / "Vantel.IDX"), idx);
    EXPECT_EQ(ReadAll(home_ / "Vantel.DAT"), dat);
  }
  // A file that is refused is named with its reason, and the import ends
  // with status 1.
  const struct {
    fs::path file;
    std::string reason;
  } kRefused[] = {
      {junk, U("文件格式错误！")},
      {short_file, U("文件格式错误！")},
      {box_.root() / "missing.TSD", "cannot open"},
      {fifo, "not a regular file"},
  };
  for (const auto& c : kRefused) {
    CliRun r = Cli({"import", c.file.string()});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.err.find(c.file.string() + ": " + c.reason), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("0 imported, 1 refused"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(home_ / "Vantel.IDX"), idx);
    EXPECT_EQ(ReadAll(home_ / "Vantel.DAT"), dat);
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(box_.root()));
  // A program directory that cannot be made.
  CliRun r = Cli({"import", junk.string()}, box_.root() / "a-file" / "home");
  EXPECT_EQ(r.status, 2);
}

// A stand-in for the running desktop program: answers every text it gets.
class FakeInstance {
 public:
  FakeInstance(const fs::path& socket_path, std::string answer) : path_(socket_path) {
    fs::create_directories(socket_path.parent_path());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, socket_path.c_str());
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    thread_ = std::thread([this, answer] {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string got;
      char buf[4096];
      for (;;) {
        auto d = instance_link::DecodeFrame(got);
        if (d.state == instance_link::FrameState::kComplete) {
          received_ = d.text;
          break;
        }
        ssize_t n = ::recv(c, buf, sizeof(buf), 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
      std::string frame = instance_link::EncodeFrame(answer);
      ::send(c, frame.data(), frame.size(), MSG_NOSIGNAL);
      ::close(c);
    });
  }
  ~FakeInstance() {
    // Nobody came: knock once, so that the waiting thread ends.
    if (thread_.joinable()) {
      int c = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strcpy(addr.sun_path, path_.c_str());
      ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
      ::close(c);
      thread_.join();
    }
    ::close(fd_);
  }
  std::string Received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  fs::path path_;
  int fd_ = -1;
  std::thread thread_;
  std::string received_;
};

TEST_F(CasesCliTest, ImportIsHandedToTheRunningProgram) {
  // Lower case, as a file manager may pass it; the name in UTF-8 as on disk.
  const fs::path file = box_.root() / U("案例.tsd");
  WriteAll(file, std::string(MakeRecord("handed").view()) + "x\r\n");
  FakeInstance running(Socket(), "OK");
  CliRun r = Cli({"import", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The absolute path, as the file system's bytes.
  EXPECT_EQ(running.Received(), file.string());
  EXPECT_FALSE(fs::exists(home_ / "Vantel.IDX"));
}

TEST_F(CasesCliTest, AnErrorFromTheRunningProgramIsReported) {
  const fs::path file = box_.root() / "c.TSD";
  WriteAll(file, std::string(MakeRecord("handed").view()));
  FakeInstance running(Socket(), "disk full");
  CliRun r = Cli({"import", file.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("disk full"), std::string::npos) << r.err;
}

TEST_F(CasesCliTest, TheRunningProgramsOutcomeIsReported) {
  const fs::path file = box_.root() / "c.TSD";
  WriteAll(file, std::string(MakeRecord("handed").view()));
  const struct {
    instance_link::Answer answer;
    int status;
    std::string said;  // on stdout for 0, else on stderr
  } kCases[] = {
      {{instance_link::Outcome::kDone, "问工作\x1b"},
       0,
       U("imported by the running program: 问工作\\x1b")},
      {{instance_link::Outcome::kRefused, "文件格式错误！"},
       1,
       U(file.string() + ": the running program did not import it: 文件格式错误！")},
      {{instance_link::Outcome::kFailed, "cannot write Vantel.DAT"},
       1,
       file.string() + ": the running program could not import it: cannot write Vantel.DAT"},
  };
  for (const auto& c : kCases) {
    fs::remove(Socket());
    FakeInstance running(Socket(), instance_link::EncodeAnswer(c.answer));
    CliRun r = Cli({"import", file.string()});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.said), std::string::npos) << r.out << r.err;
  }
  EXPECT_FALSE(fs::exists(home_ / "Vantel.IDX"));
}

TEST_F(CasesCliTest, OnlyTheProgramOnTheSameDirectoryIsReached) {
  const fs::path file = box_.root() / "c.TSD";
  WriteAll(file, std::string(MakeRecord("mine").view()) + "x\r\n");
  const fs::path other = box_.root() / "other";
  fs::create_directories(other);
  FakeInstance elsewhere(Socket(other), "OK");
  CliRun r = Cli({"import", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("imported as case 1"), std::string::npos) << r.out;
  EXPECT_EQ(CaseStore(home_).LoadAll().size(), 1u);
}

TEST_F(CasesCliTest, ASocketPathTooLongForTheSystemMeansNoRunningProgram) {
  const fs::path file = box_.root() / "c.TSD";
  WriteAll(file, std::string(MakeRecord("here").view()) + "x\r\n");
  runtime_ = box_.root() / std::string(100, 'r');
  fs::create_directories(runtime_);
  ::chmod(runtime_.c_str(), 0700);
  CliRun r = Cli({"import", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(CaseStore(home_).LoadAll().size(), 1u);
}

TEST_F(CasesCliTest, AFileWithoutTheExtensionIsImportedHereAndTheProgramReloads) {
  const fs::path file = box_.root() / "case.bin";
  WriteAll(file, std::string(MakeRecord("here").view()) + "y\r\n");
  FakeInstance running(Socket(), "OK");
  CliRun r = Cli({"import", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(running.Received(), "EDIT");
  EXPECT_EQ(CaseStore(home_).LoadAll().size(), 1u);
}

}  // namespace
}  // namespace kelvari

namespace kelvari {
namespace {

TEST_F(CasesCliTest, RenderFollowsTheGuShiSettingUnlessToldOtherwise) {
  Fill();
  const std::string traditional = U("青龙          父母     ／  世  戌        \n");
  const std::string modern = U("青龙   父母戌土    ／  世  妻财卯木    ／                 \n");
  CliRun plain = Cli({"render", "1"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.rfind(U("--------------------------------------------\n占: 问工作\n"), 0), 0u)
      << plain.out;
  EXPECT_NE(plain.out.find(traditional), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find(U("\n内容：\n第一行\nsecond line\n")), std::string::npos) << plain.out;

  fs::create_directories(box_.root() / "config" / "Kelvari");
  WriteAll(box_.root() / "config" / "Kelvari" / "TESSLI", "[TForm1]\nGuShi=1\n[TESSLY]\nGuShi=0\n");
  EXPECT_NE(Cli({"render", "1"}).out.find(modern), std::string::npos);
  EXPECT_NE(Cli({"render", "1", "--traditional"}).out.find(traditional), std::string::npos);
  WriteAll(box_.root() / "config" / "Kelvari" / "TESSLI", "[TESSLY]\nGuShi=true\n");
  EXPECT_NE(Cli({"render", "1"}).out.find(traditional), std::string::npos);
  EXPECT_NE(Cli({"render", "1", "--modern"}).out.find(modern), std::string::npos);

  // The same layout as the desktop program for the same profile, whatever
  // its line ends and spelling.
  const fs::path tessli = box_.root() / "config" / "Kelvari" / "TESSLI";
  for (const char* profile :
       {"[TESSLY]\rGuShi=0\r", "[TESSLY]\r\nGuShi=0\r\n", "[TESSLY]\nGuShi=false\n",
        "[TESSLY]\nGuShi=2\n", "[TESSLY]\nGuShi=\n", "[TESSLY]\nGuShi = 0\n"}) {
    WriteAll(tessli, profile);
    const bool desktop = userdata::ReadDisplaySettings(userdata::IniProfile(tessli)).gu_shi;
    EXPECT_NE(Cli({"render", "1"}).out.find(desktop ? traditional : modern), std::string::npos)
        << profile;
  }

  CliRun qimen = Cli({"render", "2"});
  EXPECT_NE(qimen.out.find(U("┏━━━━━┳━━━━━┳━━━━━┓\n")), std::string::npos) << qimen.out;
  EXPECT_EQ(Cli({"render", "3"}).status, 2);
}

}  // namespace
}  // namespace kelvari

namespace kelvari {
namespace {

TEST_F(CasesCliTest, FindPrintsTheNumberAndTheMatchingLineOfEachCase) {
  Fill();
  CaseStore s(home_);
  s.AppendCaseText(MakeRecord("问买房"), "前言\r\n  卖家说 Second 房价合适  \r\n");
  CliRun r = Cli({"find", "second"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, U("1\tsecond line\n3\t卖家说 Second 房价合适\n"));
  // Every word must occur; a field restriction; a kind; a range of days.
  EXPECT_EQ(Cli({"find", "second", U("房价")}).out, U("3\t卖家说 Second 房价合适\n"));
  EXPECT_EQ(Cli({"find", U("问"), "--field", "subject", "--kind", "qimen"}).out, U("2\t问财运\n"));
  EXPECT_EQ(Cli({"find", U("问"), "--kind", "six", "--from", "2024-05", "--to", "2024"}).out,
            U("1\t问工作\n3\t问买房\n"));
  EXPECT_EQ(Cli({"find", "second", "--from", "2024-05-07"}).status, 1);
  CliRun json = Cli({"find", U("房价"), "--json"});
  EXPECT_EQ(json.out, U("{\"position\":3,\"kind\":\"六爻\",\"asker\":\"\",\"subject\":\"问买房\","
                        "\"gregorianTime\":\"2024年5月6日 7时8分\",\"field\":\"text\","
                        "\"line\":\"卖家说 Second 房价合适\"}\n"));
}

TEST_F(CasesCliTest, FindRefusesWhatNoCaseCanHold) {
  Fill();
  // An emoji has no place in code page 936: the message names it.
  CliRun emoji = Cli({"find", "\xF0\x9F\x98\x80"});
  EXPECT_EQ(emoji.status, 2);
  EXPECT_NE(emoji.err.find("'\xF0\x9F\x98\x80', a character that code page 936 cannot hold"),
            std::string::npos)
      << emoji.err;
  EXPECT_EQ(Cli({"find", "x", "--field", "colour"}).status, 2);
  EXPECT_EQ(Cli({"find", "x", "--kind", "other"}).status, 2);
  EXPECT_EQ(Cli({"find", "x", "--from", "May"}).status, 2);
  EXPECT_EQ(Cli({"find"}).status, 2);
}

}  // namespace
}  // namespace kelvari

namespace kelvari {
namespace {

TEST_F(CasesCliTest, StatsGiveTheCountsOfEveryDimension) {
  Fill();
  CliRun r = Cli({"stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out.rfind(
          U("卦例总数：2\n六爻卦例总数：1\n奇门卦例总数：1\n\n按月\n2024-05\t2\n\n按年\n2024\t2\n"),
          0),
      0u)
      << r.out;
  EXPECT_NE(r.out.find(U("按类别\n事业\t1\n财运\t1\n")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(U("本卦（最多的 20 个）\n乾为天\t1\n\n局数（最多的 20 个）\n阳一局\t1\n")),
            std::string::npos)
      << r.out;
  CliRun json = Cli({"stats", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(
      json.out.rfind("{\"total\":2,\"sixLine\":1,\"qimen\":1,\"month\":[{\"key\":\"2024-05\",", 0),
      0u)
      << json.out;
  EXPECT_NE(json.out.find(U("\"ju\":[{\"key\":\"阳一\",\"label\":\"阳一局\",\"count\":1}]")),
            std::string::npos)
      << json.out;
  EXPECT_EQ(Cli({"stats", "extra"}).status, 2);
}

}  // namespace
}  // namespace kelvari
