// Readers beside writers: a reading command whose output nobody reads (a pager
// left on its first page) holds up no import and no save of an edit, and the
// rows it prints are those of the store as it read it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "cli/cli_testutil.h"
#include "store/case_store.h"
#include "store/exchange.h"

extern char** environ;

namespace kelvari {
namespace {
namespace fs = std::filesystem;
using clitest::CliSandbox;
using store::CaseStore;
using store::DAray;

// Only a guard against a hang: the steps below take well under a second.
constexpr auto kHangGuard = std::chrono::seconds(20);

DAray MakeRecord(const std::string& subject) {
  store::CaseIndexRecord r;
  r.gregorian_time = "2024-05-06 07:08";
  r.lunar_time = "lunar";
  r.category = "cat";
  r.subject = subject;
  r.gua_code = "11111114";
  r.kind = store::kKindSixLine;
  return DAray(r);
}

// A kelvari-cli run whose standard output is a pipe that is read only when
// asked to.
class StalledReader {
 public:
  StalledReader(const CliSandbox& box, const std::vector<std::string>& args) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read_end_ = fds[0];
    std::vector<std::string> env = {
        "KELVARI_HOME=" + box.home().string(), "XDG_RUNTIME_DIR=" + box.runtime().string(),
        "XDG_CONFIG_HOME=" + (box.root() / "config").string(), "LC_ALL=C.UTF-8"};
    std::vector<std::string> all = {KELVARI_BINARY_DIR "/cli/kelvari-cli"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
  }
  // A reader still waiting (for a lock, on a failure above) is ended.
  ~StalledReader() {
    if (read_end_ >= 0) ::close(read_end_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Waits until the pipe is full, the reader blocked on it.
  bool WaitUntilBlocked() {
    const int capacity = ::fcntl(read_end_, F_GETPIPE_SZ);
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < until) {
      int queued = 0;
      ::ioctl(read_end_, FIONREAD, &queued);
      if (queued >= capacity - 4096) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Reads the rest of the output; the exit status.
  int Drain(std::string* out) {
    char buf[65536];
    ssize_t n;
    while ((n = ::read(read_end_, buf, sizeof(buf))) > 0) out->append(buf, static_cast<size_t>(n));
    ::close(read_end_);
    read_end_ = -1;
    int st = 0;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

 private:
  pid_t pid_ = -1;
  int read_end_ = -1;
};

// Whether `pid` ends within the guard; its exit status then.
std::optional<int> WaitFor(pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + kHangGuard;
  while (std::chrono::steady_clock::now() < until) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

pid_t SpawnCli(const CliSandbox& box, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"/usr/bin/env", "KELVARI_HOME=" + box.home().string(),
                                  "XDG_RUNTIME_DIR=" + box.runtime().string(),
                                  "XDG_CONFIG_HOME=" + (box.root() / "config").string(),
                                  KELVARI_BINARY_DIR "/cli/kelvari-cli"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST(ReadersCliTest, AReaderBlockedOnItsOutputHoldsUpNoWriter) {
  ::signal(SIGPIPE, SIG_IGN);
  CliSandbox box;
  // Enough cases that `list` and `find` each fill a pipe many times over.
  constexpr int kCases = 3000;
  std::vector<DAray> stored;
  {
    // Written as the store writes them, without a flush per case.
    std::string idx, dat;
    for (int n = 0; n < kCases; ++n) {
      DAray r = MakeRecord("subject number " + std::to_string(n) + std::string(40, 's'));
      const std::string text = "text of case " + std::to_string(n) + " with the word needle\r\n";
      r.set_text_offset(static_cast<int32_t>(dat.size()));
      r.set_text_length(static_cast<int32_t>(text.size()));
      idx += r.view();
      dat += text;
      stored.push_back(r);
    }
    clitest::WriteAll(box.home() / "Vantel.IDX", idx);
    clitest::WriteAll(box.home() / "Vantel.DAT", dat);
  }
  const fs::path file = box.root() / "new.TSD";
  store::ExportCaseFile(PosixEnv(), MakeRecord("imported meanwhile"), {"imported text"}, file,
                        box.root());

  // Two readers at once, each stalled on a full pipe.
  StalledReader list(box, {"list"});
  StalledReader find(box, {"find", "needle"});
  ASSERT_TRUE(list.WaitUntilBlocked());
  ASSERT_TRUE(find.WaitUntilBlocked());

  // An import through the command line and a save of an edit through the
  // store, as the desktop program saves one, both while the readers stall.
  const pid_t import = SpawnCli(box, {"import", file.string()});
  ASSERT_GT(import, 0);
  std::atomic<bool> saved{false};
  std::thread save([&] {
    CaseStore s(box.home());
    const DAray& old = stored[10];
    EXPECT_TRUE(s.ReplaceCaseText(old.text_offset(), old.text_length(),
                                  MakeRecord("edited meanwhile"), "a longer edited text\r\n"));
    saved = true;
  });
  const std::optional<int> import_status = WaitFor(import);
  const auto until = std::chrono::steady_clock::now() + kHangGuard;
  while (!saved && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool save_done = saved;

  // The readers go on and end (this also frees the writers should they hang).
  std::string listed, found;
  EXPECT_EQ(list.Drain(&listed), 0);
  EXPECT_EQ(find.Drain(&found), 0);
  if (!import_status) ::waitpid(import, nullptr, 0);
  save.join();

  EXPECT_EQ(import_status, std::optional<int>(0)) << "the import waited for a stalled reader";
  EXPECT_TRUE(save_done) << "the save of an edit waited for a stalled reader";

  // Each reader printed the store as it read it: every case once, in order,
  // the edit and the import not yet in it.
  size_t lines = 0, at = 0;
  for (size_t nl; (nl = listed.find('\n', at)) != std::string::npos; at = nl + 1, ++lines) {
    const std::string row = listed.substr(at, nl - at);
    EXPECT_EQ(row.substr(0, row.find('\t')), std::to_string(lines + 1)) << row;
  }
  EXPECT_EQ(lines, static_cast<size_t>(kCases));
  EXPECT_EQ(listed.find("imported meanwhile"), std::string::npos);
  EXPECT_NE(listed.find("subject number 10s"), std::string::npos);
  EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), kCases);

  // Both writes are in the store.
  CaseStore s(box.home());
  const std::vector<DAray> all = s.LoadAll();
  ASSERT_EQ(all.size(), static_cast<size_t>(kCases + 1));
  EXPECT_EQ(all[10].Decode().subject, "edited meanwhile");
  EXPECT_EQ(s.ReadText(all[10]), "a longer edited text\r\n");
  EXPECT_EQ(all.back().Decode().subject, "imported meanwhile");
  EXPECT_EQ(s.ReadText(all[11]), "text of case 11 with the word needle\r\n");
}

}  // namespace
}  // namespace kelvari
