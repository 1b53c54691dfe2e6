#include "base/program_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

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

}  // namespace
}  // namespace kelvari
