// kelvari-cli: the command-line companion of the desktop program, over the
// same core. Each command registers itself in its own cmd_*.cpp.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/io_error.h"
#include "base/version_text.h"
#include "cli/command.h"
#include "store/case_store.h"

namespace {

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: kelvari-cli COMMAND [ARGS] [--json]\n\ncommands:\n");
  for (const auto& c : kelvari::cli::Commands()) {
    std::fprintf(out, "  %s\n", c.usage.c_str());
  }
  std::fprintf(out,
               "\n  --version                                 the version, the program directory, "
               "where to report problems\n");
}

// Prints why the command failed and gives its exit status. The message can
// hold a name that came from outside (a file name), so its control
// characters are shown, not sent to the terminal.
int Refuse(const std::string& command, const char* kind, const char* what) {
  const std::string text = kelvari::cli::VisibleControls(what, true);
  std::fprintf(stderr, "kelvari-cli %s: %s%s\n", command.c_str(), kind, text.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(args.empty() ? stderr : stdout);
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
  for (const auto& c : kelvari::cli::Commands()) {
    if (c.name != name) continue;
    for (const std::string& a : args) {
      if (a == "--") break;
      if (a == "--help" || a == "-h") {
        std::printf("usage: %s\n", c.usage.c_str());
        return 0;
      }
    }
    try {
      return c.run(args);
    } catch (const kelvari::cli::UsageError& e) {
      return Refuse(name, "", e.what());
    } catch (const kelvari::IoError& e) {
      return Refuse(name, "file error: ", e.what());
    } catch (const std::exception& e) {
      return Refuse(name, "", e.what());
    }
  }
  std::fprintf(stderr, "kelvari-cli: unknown command '%s'\n",
               kelvari::cli::VisibleControls(name, false).c_str());
  PrintUsage(stderr);
  return 2;
}
