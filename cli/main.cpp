// kelvari-cli: the command-line companion of the desktop program, over the
// same core. Each command registers itself in its own cmd_*.cpp.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "base/io_error.h"
#include "base/version_text.h"
#include "cli/command.h"
#include "cli/command_docs.h"
#include "store/case_store.h"

namespace {

// Prints why the command failed and gives its exit status. The message can
// hold a name that came from outside (a file name), so its control
// characters are shown, not sent to the terminal.
int Refuse(const std::string& command, const char* kind, const char* what) {
  const std::string text = kelvari::cli::VisibleControls(what, true);
  std::fprintf(stderr, "kelvari-cli %s: %s%s\n", command.c_str(), kind, text.c_str());
  return 2;
}

int Run(std::vector<std::string> args) {
  using kelvari::cli::HelpText;
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(HelpText().c_str(), args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    try {
      std::fputs(kelvari::VersionText("kelvari-cli").c_str(), stdout);
      return 0;
    } catch (const kelvari::IoError& e) {
      return Refuse(args[0], "file error: ", e.what());
    }
  }
  const std::string name = args[0];
  args.erase(args.begin());
  // Said once, whichever command meets the store in that state first.
  kelvari::store::SetDamageReporter([&name](const std::filesystem::path& journal) {
    std::fprintf(
        stderr, "kelvari-cli %s: %s\n", name.c_str(),
        kelvari::cli::VisibleControls(kelvari::store::DamagedStoreMessage(journal), true).c_str());
  });
  const kelvari::cli::Command* c = kelvari::cli::FindCommand(name);
  if (c == nullptr) {
    std::fprintf(stderr, "kelvari-cli: unknown command '%s'\n",
                 kelvari::cli::VisibleControls(name, false).c_str());
    std::fputs(HelpText().c_str(), stderr);
    return 2;
  }
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      std::printf("usage: %s\n", kelvari::cli::Synopsis(c->spec).c_str());
      return 0;
    }
  }
  try {
    return c->run(kelvari::cli::Args(args, c->spec));
  } catch (const kelvari::cli::UsageError& e) {
    return Refuse(name, "", e.what());
  } catch (const kelvari::IoError& e) {
    return Refuse(name, "file error: ", e.what());
  } catch (const std::exception& e) {
    return Refuse(name, "", e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  int status = Run(std::vector<std::string>(argv + 1, argv + argc));
  // Output that did not reach its file (a full disk, a closed descriptor) is
  // a failure, whatever the command thought: a script must not take a cut
  // file for a whole one.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int err = errno;
    std::fprintf(stderr, "kelvari-cli: write error%s%s\n", err != 0 ? ": " : "",
                 err != 0 ? std::strerror(err) : "");
    status = 2;
  }
  return status;
}
