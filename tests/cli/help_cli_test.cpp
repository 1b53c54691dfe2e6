// The help page and --version of kelvari-cli: the help page, the shell
// completion and the manual page, all made from the command table, say the
// same, and --version names the version and the program directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "base/build_info.h"
#include "base/file_util.h"

namespace kelvari {
namespace {
namespace fs = std::filesystem;

std::string RunShell(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

class HelpCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvari-helpcli-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Cli(const std::string& args) {
    return RunShell(Sandboxed() + KELVARI_BINARY_DIR "/cli/kelvari-cli " + args);
  }
  // The environment that keeps a run inside this test's directory.
  std::string Sandboxed() const {
    return "KELVARI_HOME='" + (dir_ / "home").string() + "' XDG_RUNTIME_DIR='" + dir_.string() +
           "' XDG_CONFIG_HOME='" + (dir_ / "config").string() + "' XDG_DATA_HOME='" +
           (dir_ / "data").string() + "' ";
  }
  // What the bash completion offers for the words typed so far (the last
  // one being completed), sorted, as the shell would list them.
  std::string Complete(const std::string& typed, const fs::path& cwd = ".") {
    const fs::path script = dir_ / "complete.sh";
    std::ofstream(script) << "source " KELVARI_BINARY_DIR "/cli/kelvari-cli.bash\n"
                          << "COMP_WORDS=(" << typed << ")\n"
                          << "COMP_CWORD=$((${#COMP_WORDS[@]}-1))\n_kelvari_cli\n"
                          << "[ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\\n' \"${COMPREPLY[@]}\" | "
                             "sort | tr '\\n' ' '\n";
    return RunShell("cd '" + cwd.string() + "' && LC_ALL=C bash " + script.string());
  }
  fs::path dir_;
};

// The words of `line` that look like options ("[--width" gives "--width").
std::set<std::string> OptionsIn(const std::string& line) {
  std::set<std::string> found;
  for (size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2)) {
    size_t end = at + 2;
    while (end < line.size() &&
           (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '-')) {
      ++end;
    }
    found.insert(line.substr(at, end - at));
    at = end - 2;
  }
  return found;
}

// The manual page as text: roff's escapes and font changes taken out.
std::string ManText(const std::string& roff) {
  std::string out;
  for (size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] == '\\' && i + 1 < roff.size()) {
      const char next = roff[i + 1];
      if (next == 'f' && i + 2 < roff.size()) {
        i += 2;
      } else if (next == '-') {
        out += '-';
        ++i;
      } else if (next == 'e') {
        out += '\\';
        ++i;
      } else if (next == '&') {
        ++i;
      } else {
        out += roff[i];
      }
    } else {
      out += roff[i];
    }
  }
  return out;
}

// Every command of the help page is on the help page of the desktop
// program, completed by the shell, in the manual page's synopsis with the
// same usage line, and each option the completion offers for it is one the
// tool takes and its usage line shows.
TEST_F(HelpCliTest, HelpCompletionAndManualPageAgree) {
  const std::string page =
      *ReadFileIfExists(fs::path(KELVARI_SOURCE_DIR) / "data/seed/Tessly.html");
  const std::string man =
      ManText(*ReadFileIfExists(fs::path(KELVARI_BINARY_DIR) / "cli/kelvari-cli.1"));
  const std::string commands = " " + Complete("kelvari-cli ''");
  std::istringstream usage(Cli("help"));
  std::string line;
  std::vector<std::string> seen;
  while (std::getline(usage, line)) {
    if (!line.starts_with("  ") || line[2] == ' ') continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    seen.push_back(name);
    EXPECT_NE(commands.find(" " + name + " "), std::string::npos) << name << " is not completed";
    if (name == "help" || name == "--version") continue;
    EXPECT_NE(page.find("<code>kelvari-cli " + name), std::string::npos) << name;
    // The usage line as --help gives it, without the summary.
    std::string synopsis = Cli(name + " --help");
    ASSERT_TRUE(synopsis.starts_with("usage: ")) << synopsis;
    synopsis = synopsis.substr(7, synopsis.size() - 8);
    EXPECT_TRUE(line.starts_with("  " + synopsis)) << line;
    EXPECT_NE(man.find("kelvari-cli " + synopsis + "\n"), std::string::npos)
        << synopsis << " is not in the manual page's synopsis";
    std::set<std::string> offered;
    std::istringstream words(Complete("kelvari-cli " + name + " --"));
    for (std::string w; words >> w;) offered.insert(w);
    std::set<std::string> shown = OptionsIn(synopsis);
    shown.insert("--help");
    EXPECT_EQ(offered, shown) << name;
    for (const std::string& option : offered) {
      if (option == "--help") continue;
      const std::string err = RunShell(Sandboxed() + KELVARI_BINARY_DIR "/cli/kelvari-cli " + name +
                                       " " + option + " </dev/null 2>&1 >/dev/null");
      EXPECT_EQ(err.find("unknown option"), std::string::npos) << name << " " << option << err;
    }
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), "find"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "--version"), seen.end());
  EXPECT_NE(page.find("kelvari-cli --version"), std::string::npos);
}

// The words the completion offers where a command wants one of a few.
TEST_F(HelpCliTest, CompletionOffersTheValuesACommandTakes) {
  const struct {
    std::string typed;
    std::string offered;
  } kCases[] = {
      {"kelvari-cli fi", "find "},
      {"kelvari-cli find --kind ''", "qimen six "},
      {"kelvari-cli find --field a", "asker "},
      {"kelvari-cli calendar --ju-method ''", "chaibu maoshan zhirun "},
      {"kelvari-cli password ''", "check clear set status "},
      {"kelvari-cli reftext g", "ganzhi gedim "},
      {"kelvari-cli render --width ''", ""},
      {"kelvari-cli render --t", "--tomb-school --traditional "},
  };
  for (const auto& c : kCases) EXPECT_EQ(Complete(c.typed), c.offered) << c.typed;
  // import offers case files and folders; export any file.
  fs::create_directories(dir_ / "files" / "sub");
  for (const char* f : {"a.tsd", "b.TSD", "c.txt"}) std::ofstream(dir_ / "files" / f) << "x";
  EXPECT_EQ(Complete("kelvari-cli import ''", dir_ / "files"), "a.tsd b.TSD sub ");
  EXPECT_EQ(Complete("kelvari-cli export 1 ''", dir_ / "files"), "a.tsd b.TSD c.txt sub ");
}

TEST_F(HelpCliTest, VersionNamesTheProgramDirectory) {
  const std::string out = Cli("--version");
  EXPECT_TRUE(out.starts_with("kelvari-cli " + std::string(ProgramVersion()) + "\n")) << out;
  EXPECT_NE(out.find("program directory: " + (dir_ / "home").string() + "\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find(ReportAddress()), std::string::npos) << out;
}

}  // namespace
}  // namespace kelvari
