#include "cli/cli_testutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "base/encoding.h"

namespace kelvari::clitest {
namespace fs = std::filesystem;

namespace {

std::string Drain(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof(buf))) > 0) s.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return s;
}

}  // namespace

std::string U(std::string_view gbk) { return encoding::GbkToUtf8(gbk); }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

CliRun RunCli(const std::vector<std::string>& args, const CliPlaces& places) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Never the terminal of whoever runs the tests: a command that would
    // read or ask there reads an empty input instead.
    const int null_in = ::open("/dev/null", O_RDONLY);
    if (null_in >= 0) ::dup2(null_in, 0);
    ::close(out[0]);
    ::close(err[0]);
    ::setenv("KELVARI_HOME", places.home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", places.runtime.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", places.config.c_str(), 1);
    if (!places.cwd.empty() && ::chdir(places.cwd.c_str()) != 0) _exit(126);
    std::vector<std::string> all = {KELVARI_BINARY_DIR "/cli/kelvari-cli"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : all) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    ::execv(cargs[0], cargs.data());
    _exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  CliRun r;
  std::thread t([&] { r.err = Drain(err[0]); });
  r.out = Drain(out[0]);
  t.join();
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

CliSandbox::CliSandbox() {
  char tmpl[] = "/tmp/kelvari-clitest-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
  fs::create_directories(home());
  fs::create_directories(runtime());
  ::chmod(runtime().c_str(), 0700);
}

CliSandbox::~CliSandbox() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

CliRun CliSandbox::Run(const std::vector<std::string>& args, const fs::path& home,
                       const fs::path& cwd) const {
  return RunCli(args, {home, runtime(), root_ / "config", cwd});
}

}  // namespace kelvari::clitest
