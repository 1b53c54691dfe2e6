// How kelvari-cli behaves towards the scripts and terminals around it: a
// write error on stdout is a failure, --version touches nothing, a password
// typed on a terminal is not shown, and the JSON of a missing note keeps its
// shape.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_testutil.h"
#include "store/case_store.h"

namespace kelvari {
namespace {
namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::CliSandbox;

constexpr const char* kCli = KELVARI_BINARY_DIR "/cli/kelvari-cli";

// UTF-8 as typed here (plain literals are compiled into code page 936).
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Runs kelvari-cli with its stdout on `out_path` (a file or a device such as
// /dev/full); its stderr is returned.
CliRun RunToFile(const CliSandbox& box, const std::vector<std::string>& args,
                 const char* out_path) {
  int err[2];
  EXPECT_EQ(::pipe(err), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_path, O_WRONLY);
    if (out < 0) _exit(126);
    ::dup2(out, 1);
    ::dup2(err[1], 2);
    ::close(err[0]);
    ::setenv("KELVARI_HOME", box.home().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", box.runtime().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (box.root() / "config").c_str(), 1);
    std::vector<std::string> all = {kCli};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(err[1]);
  CliRun r;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(err[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
  ::close(err[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A full disk: whatever the command printed, it did not arrive.
TEST(OutputCliTest, AWriteErrorOnStdoutFails) {
  CliSandbox box;
  store::CaseIndexRecord record;
  record.subject = "x";
  record.kind = store::kKindSixLine;
  store::CaseStore(box.home()).AppendCaseText(store::DAray(record), "text\r\n");
  const std::vector<std::vector<std::string>> kCommands = {
      {"list"},
      {"days", "2024-01-01", "2024-12-31"},
      {"terms", "2024", "--json"},
      {"--help"},
      {"--version"},
      {"render", "--help"},
  };
  for (const auto& args : kCommands) {
    const CliRun r = RunToFile(box, args, "/dev/full");
    EXPECT_NE(r.status, 0) << args[0];
    EXPECT_NE(r.err.find("write error"), std::string::npos) << args[0] << ": " << r.err;
    EXPECT_EQ(RunToFile(box, args, "/dev/null").status, 0) << args[0];
  }
}

// --version names the program directory it would use, and makes nothing.
TEST(OutputCliTest, VersionCreatesNothing) {
  CliSandbox box;
  const fs::path home = box.root() / "not-yet";
  const CliRun r = box.Run({"--version"}, home);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("program directory: " + home.string()), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(home));
}

TEST(OutputCliTest, PalaceJsonIsAnObjectWithOrWithoutANote) {
  CliSandbox box;
  const CliRun found = box.Run({"palace", U8(u8"兑"), U8(u8"味觉"), "--json"});
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out,
            U8(u8"{\"palace\":\"兑\",\"topic\":\"味觉\",\"found\":true,\"lines\":[\"辛。\"]}\n"));
  const CliRun missing = box.Run({"palace", U8(u8"兑"), U8(u8"没有"), "--json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out,
            U8(u8"{\"palace\":\"兑\",\"topic\":\"没有\",\"found\":false,\"lines\":[]}\n"));
}

// Reads the terminal side of a pseudo-terminal into `seen` until `needle`
// shows (or, with an empty needle, until the program has closed it); false
// when the program went quiet for long before that.
bool ReadTerminalUntil(int master, const std::string& needle, std::string& seen) {
  pollfd p{master, POLLIN, 0};
  char buf[1024];
  while (needle.empty() || seen.find(needle) == std::string::npos) {
    if (::poll(&p, 1, 20000) <= 0) return false;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) return needle.empty();
    seen.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// A password typed on a terminal: asked for on stderr, never echoed.
TEST(OutputCliTest, APasswordTypedOnATerminalIsNotShown) {
  CliSandbox box;
  ASSERT_EQ(box.Run({"password", "status"}).status, 0);
  const struct {
    const char* action;
    std::vector<std::pair<std::string, std::string>> dialogue;  // prompt, typed line
  } kRuns[] = {
      {"set", {{U8(u8"新的运行密码: "), "Sesame1\n"}, {U8(u8"再输入一次: "), "Sesame1\n"}}},
      {"check", {{U8(u8"运行密码: "), "Sesame1\n"}}},
  };
  for (const auto& run : kRuns) {
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv("KELVARI_HOME", box.home().c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", box.runtime().c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (box.root() / "config").c_str(), 1);
      ::execl(kCli, kCli, "password", run.action, static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string seen;
    for (const auto& [prompt, line] : run.dialogue) {
      ReadTerminalUntil(master, prompt, seen);
      EXPECT_NE(seen.find(prompt), std::string::npos) << run.action << ": " << seen;
      ASSERT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    // A program still waiting for input after the dialogue is a failure,
    // not a test that never ends.
    if (!ReadTerminalUntil(master, "", seen)) {
      ADD_FAILURE() << run.action << " still waits: " << seen;
      ::kill(pid, SIGKILL);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << run.action << ": " << seen;
    EXPECT_EQ(seen.find("Sesame1"), std::string::npos) << run.action << ": " << seen;
  }
}

}  // namespace
}  // namespace kelvari
