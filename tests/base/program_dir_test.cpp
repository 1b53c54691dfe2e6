#include "base/program_dir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/build_info.h"
#include "base/file_util.h"
#include "base/shipped_files.h"

namespace kelvari {
namespace {
namespace fs = std::filesystem;

class ProgramDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvari-pd-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ProgramDirTest, EnvironmentVariableWins) {
  fs::path home = dir_ / "home";
  setenv("KELVARI_HOME", home.c_str(), 1);
  EXPECT_EQ(ResolveProgramDir(), home);
  EXPECT_TRUE(fs::is_directory(home));
  unsetenv("KELVARI_HOME");
}

// Without KELVARI_HOME the executable's directory is used only when it is
// marked portable or already holds a store; a build tree, writable as it is,
// never is: a clean rebuild would delete the cases in it.
TEST_F(ProgramDirTest, ExecutableDirectoryOnlyWhenMarkedPortable) {
  unsetenv("KELVARI_HOME");
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  const fs::path user_dir = dir_ / "data" / "Kelvari";
  struct Case {
    const char* name;
    const char* mark;  // a file put into the executable's directory
    bool portable;
  } cases[] = {
      {"build", nullptr, false},
      {"marked", kPortableMarkName, true},
      {"with-store", "Vantel.IDX", true},
      {"other-files", "Vantel.DAT", false},
  };
  for (const Case& c : cases) {
    const fs::path exe_dir = dir_ / c.name;
    fs::create_directories(exe_dir);
    if (c.mark != nullptr) ReplaceFileAtomically(exe_dir / c.mark, "");
    EXPECT_EQ(ResolveProgramDirFor(exe_dir), c.portable ? exe_dir : user_dir) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(user_dir));
  // The test program itself lies in the build tree.
  EXPECT_EQ(ResolveProgramDir(), user_dir);
  unsetenv("XDG_DATA_HOME");
}

TEST_F(ProgramDirTest, ShippedFilesComeFromTheDataFolderBesideTheExecutables) {
  const fs::path prefix = dir_ / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "kelvari");
  EXPECT_EQ(ShippedDataDirFor(prefix / "bin"), prefix / "share" / "kelvari");
  // A build tree's folder links to the source tree's seed files; a program
  // deeper in the tree finds it from the tree's top.
  const fs::path seed = fs::path(KELVARI_SOURCE_DIR) / "data" / "seed";
  const fs::path tree_data = fs::path(KELVARI_BINARY_DIR) / "share" / "kelvari";
  EXPECT_EQ(ShippedDataDir(), tree_data);
  EXPECT_EQ(fs::canonical(tree_data), fs::canonical(seed));
  EXPECT_EQ(ShippedDataDirFor(fs::path(KELVARI_BINARY_DIR) / "tools" / "screenshots"), tree_data);
  // A program elsewhere never reads a source tree: a folder named like a
  // build tree's, or a copied program, finds only the configured prefix's.
  for (const fs::path& elsewhere : {dir_ / "build" / "app", dir_ / "usr" / "bin"}) {
    fs::create_directories(elsewhere);
    const fs::path found = ShippedDataDirFor(elsewhere);
    EXPECT_TRUE(found.empty() || found == InstalledDataDir()) << elsewhere << ": " << found;
  }
  auto shipped = ShippedFiles();
  ASSERT_FALSE(shipped.empty());
  for (const ShippedFile& f : shipped) {
    EXPECT_EQ(*ReadFileIfExists(seed / f.name), f.bytes) << f.name;
  }
  EXPECT_TRUE(std::any_of(shipped.begin(), shipped.end(),
                          [](const ShippedFile& f) { return f.name == "JieQi2.DAT"; }));
}

TEST_F(ProgramDirTest, SeedsMissingFilesAndNeverOverwrites) {
  auto shipped = ShippedFiles();
  if (shipped.size() < 2) GTEST_SKIP() << "needs two shipped files";
  const fs::path first = dir_ / std::string(shipped[0].name);
  fs::create_directories(first.parent_path());
  ReplaceFileAtomically(first, "the user's own");

  auto written = SeedProgramDir(dir_);
  EXPECT_EQ(written.size(), shipped.size() - 1);
  EXPECT_EQ(*ReadFileIfExists(first), "the user's own");
  for (size_t i = 1; i < shipped.size(); ++i) {
    EXPECT_EQ(*ReadFileIfExists(dir_ / std::string(shipped[i].name)), shipped[i].bytes);
  }
}

TEST_F(ProgramDirTest, AFileDeletedAfterSeedingStaysDeleted) {
  auto shipped = ShippedFiles();
  if (shipped.empty()) GTEST_SKIP() << "needs a shipped file";
  SeedProgramDir(dir_);
  const fs::path first = dir_ / std::string(shipped[0].name);
  fs::remove(first);
  EXPECT_TRUE(SeedProgramDir(dir_).empty());
  EXPECT_FALSE(fs::exists(first));
}

TEST_F(ProgramDirTest, AtomicReplaceLeavesNoTemporaryFile) {
  const fs::path f = dir_ / "x.DAT";
  ReplaceFileAtomically(f, "one");
  ReplaceFileAtomically(f, "two");
  EXPECT_EQ(*ReadFileIfExists(f), "two");
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    (void)e;
    ++n;
  }
  EXPECT_EQ(n, 1);
}

// The per-user directories follow the XDG variables when they hold absolute
// paths, and the home directory otherwise; with HOME unset that is the
// user's entry in the password database, never a shared /tmp.
TEST_F(ProgramDirTest, UserDirectoriesFollowXdgAndTheUsersHome) {
  const char* kVariables[] = {"KELVARI_HOME",    "HOME",           "XDG_DATA_HOME",
                              "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* v : kVariables) {
    const char* value = std::getenv(v);
    saved.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
    unsetenv(v);
  }
  const fs::path account_home = ::getpwuid(::getuid())->pw_dir;
  const fs::path home = dir_ / "home";
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> env;
    fs::path program_dir, cache_dir;
  } cases[] = {
      {"HOME unset", {}, account_home / ".local/share/Kelvari", account_home / ".cache/kelvari"},
      {"HOME set",
       {{"HOME", home.string()}},
       home / ".local/share/Kelvari",
       home / ".cache/kelvari"},
      {"XDG set",
       {{"HOME", home.string()},
        {"XDG_DATA_HOME", (dir_ / "d").string()},
        {"XDG_CACHE_HOME", (dir_ / "c").string()}},
       dir_ / "d/Kelvari",
       dir_ / "c/kelvari"},
      {"relative XDG ignored",
       {{"HOME", home.string()}, {"XDG_DATA_HOME", "d"}, {"XDG_CACHE_HOME", "c"}},
       home / ".local/share/Kelvari",
       home / ".cache/kelvari"},
  };
  for (const Case& c : cases) {
    for (const auto& [name, value] : c.env) setenv(name, value.c_str(), 1);
    EXPECT_EQ(LocateProgramDirFor({}), c.program_dir) << c.name;
    EXPECT_EQ(CacheDir(), c.cache_dir) << c.name;
    for (const auto& [name, value] : c.env) unsetenv(name);
  }
  // Without a runtime directory, temporary files go to the cache directory.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CACHE_HOME", (dir_ / "c").c_str(), 1);
  EXPECT_EQ(PrivateTempDir(), dir_ / "c/kelvari/tmp");
  // Naming the program directory creates nothing.
  setenv("XDG_DATA_HOME", (dir_ / "d").c_str(), 1);
  LocateProgramDirFor({});
  EXPECT_FALSE(fs::exists(dir_ / "d"));
  for (const auto& [name, value] : saved) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0;
}

// Only the user reads the cases: the per-user directory is made 0700, and
// one an earlier version left open is tightened with what is in it (a link
// and the file it points to stay as they are); a directory the user chose
// keeps the user's modes.
TEST_F(ProgramDirTest, OnlyTheUserReadsTheProgramDirectory) {
  const mode_t old_mask = ::umask(022);
  unsetenv("KELVARI_HOME");
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  const fs::path user_dir = dir_ / "data" / "Kelvari";
  ASSERT_EQ(ResolveProgramDirFor({}), user_dir);
  EXPECT_EQ(ModeOf(user_dir), 0700u);

  // An earlier version's directory.
  fs::remove_all(user_dir);
  fs::create_directories(user_dir / "DAT");
  const fs::path outside = dir_ / "outside.DAT";
  std::ofstream(user_dir / "Vantel.IDX") << "x";
  std::ofstream(user_dir / "DAT" / "M0000001.DAT") << "x";
  std::ofstream(outside) << "x";
  fs::create_symlink(outside, user_dir / "Vantel.DAT");
  for (const fs::path& p : {user_dir, user_dir / "DAT"}) ::chmod(p.c_str(), 0755);
  for (const fs::path& p : {user_dir / "Vantel.IDX", user_dir / "DAT" / "M0000001.DAT", outside})
    ::chmod(p.c_str(), 0644);
  ASSERT_EQ(ResolveProgramDirFor({}), user_dir);
  EXPECT_EQ(ModeOf(user_dir), 0700u);
  EXPECT_EQ(ModeOf(user_dir / "DAT"), 0700u);
  EXPECT_EQ(ModeOf(user_dir / "Vantel.IDX"), 0600u);
  EXPECT_EQ(ModeOf(user_dir / "DAT" / "M0000001.DAT"), 0600u);
  EXPECT_EQ(ModeOf(outside), 0644u);
  // Once: a directory already private is not walked again.
  EXPECT_EQ(TightenProgramDir(user_dir), 0);

  // Directories the user chose keep their modes.
  const fs::path chosen = dir_ / "chosen";
  fs::create_directories(chosen);
  ::chmod(chosen.c_str(), 0755);
  setenv("KELVARI_HOME", chosen.c_str(), 1);
  EXPECT_EQ(ResolveProgramDirFor({}), chosen);
  EXPECT_EQ(ModeOf(chosen), 0755u);
  unsetenv("KELVARI_HOME");
  const fs::path portable = dir_ / "portable";
  fs::create_directories(portable);
  std::ofstream(portable / kPortableMarkName) << "";
  ::chmod(portable.c_str(), 0755);
  EXPECT_EQ(ResolveProgramDirFor(portable), portable);
  EXPECT_EQ(ModeOf(portable), 0755u);

  // A file the program rewrites keeps the mode the user gave it; a new one is
  // the user's alone.
  const fs::path shared_file = portable / "GUA.DAT";
  std::ofstream(shared_file) << "old";
  ::chmod(shared_file.c_str(), 0640);
  ReplaceFileAtomically(shared_file, "new");
  EXPECT_EQ(ModeOf(shared_file), 0640u);
  ReplaceFileAtomically(portable / "new.DAT", "new");
  EXPECT_EQ(ModeOf(portable / "new.DAT"), 0600u);
  unsetenv("XDG_DATA_HOME");
  ::umask(old_mask);
}

}  // namespace
}  // namespace kelvari
