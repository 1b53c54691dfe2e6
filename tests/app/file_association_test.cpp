#include "app/file_association.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "base/file_util.h"

namespace kelvari::app {
namespace {
namespace fs = std::filesystem;

class FileAssociationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvari-assoc-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileAssociationTest, WrittenOnceForTheSameProgram) {
  EXPECT_TRUE(RegisterFileAssociation(dir_, "/opt/kelvari/kelvari"));
  const fs::path entry = dir_ / "applications" / kDesktopEntryName;
  const std::string first = *ReadFileIfExists(entry);
  EXPECT_NE(first.find("Exec=\"/opt/kelvari/kelvari\" --open %f\n"), std::string::npos);
  EXPECT_NE(first.find("MimeType=application/x-tessly-case;"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "mime" / "packages" / "kelvari-tessly.xml"));
  EXPECT_FALSE(RegisterFileAssociation(dir_, "/opt/kelvari/kelvari"));
  EXPECT_EQ(*ReadFileIfExists(entry), first);
}

// The per-user entry wins over the installed one, so it must never name a
// program that is gone or that is not the one the user runs now.
TEST_F(FileAssociationTest, AnEntryNeverOutlivesTheProgramItNames) {
  const fs::path build = dir_ / "build" / "app" / "kelvari";
  const fs::path other = dir_ / "other build" / "kelvari";
  for (const fs::path& p : {build, other}) {
    fs::create_directories(p.parent_path());
    ReplaceFileAtomically(p, "");
  }
  const fs::path gone = dir_ / "deleted" / "kelvari";
  const fs::path installed = "/usr/bin/kelvari";
  enum Outcome { kKept, kNamesRunning, kRemoved };
  const struct {
    const char* what;
    fs::path named;    // the program the existing entry names
    fs::path running;  // the program that starts
    bool installed_entry_present, program_is_installed;
    Outcome outcome;
  } kCases[] = {
      {"same program", build, build, false, false, kKept},
      {"another build", other, build, false, false, kNamesRunning},
      {"a deleted build", gone, build, false, false, kNamesRunning},
      {"a deleted build, installed entry present", gone, build, true, false, kRemoved},
      {"another build, installed entry present", other, build, true, false, kRemoved},
      {"the build itself, installed entry present", build, build, true, false, kKept},
      {"the installed program supersedes a build's", build, installed, true, true, kRemoved},
      {"the installed program supersedes a deleted one", gone, installed, true, true, kRemoved},
  };
  const fs::path entry = dir_ / "data" / "applications" / kDesktopEntryName;
  const fs::path package = dir_ / "data" / "mime" / "packages" / kMimePackageName;
  for (const auto& c : kCases) {
    fs::remove_all(dir_ / "data");
    ASSERT_TRUE(RegisterFileAssociation(dir_ / "data", c.named));
    const std::string before = *ReadFileIfExists(entry);
    const bool changed = RegisterFileAssociation(dir_ / "data", c.running,
                                                 c.installed_entry_present, c.program_is_installed);
    EXPECT_EQ(changed, c.outcome != kKept) << c.what;
    const std::optional<std::string> after = ReadFileIfExists(entry);
    switch (c.outcome) {
      case kKept:
        EXPECT_EQ(after, before) << c.what;
        break;
      case kNamesRunning:
        ASSERT_TRUE(after) << c.what;
        EXPECT_EQ(EntryProgram(*after), c.running) << c.what;
        EXPECT_TRUE(fs::exists(package)) << c.what;
        break;
      case kRemoved:
        EXPECT_FALSE(after) << c.what;
        EXPECT_FALSE(fs::exists(package)) << c.what;
        break;
    }
  }
}

TEST_F(FileAssociationTest, TheProgramOfAnEntryIsReadAsItWasWritten) {
  for (const fs::path p : {"/opt/k/kelvari", "/home/a b/$x`y`/k%l\"m\\n/kelvari"}) {
    EXPECT_EQ(EntryProgram(DesktopEntryText(p)), p) << p;
  }
  EXPECT_EQ(EntryProgram("[Desktop Entry]\nExec=/usr/bin/kelvari %f %f %f\n"),
            fs::path("/usr/bin/kelvari"));
  EXPECT_EQ(EntryProgram("[Desktop Entry]\nName=x\n"), std::nullopt);
}

TEST_F(FileAssociationTest, AProgramIsInstalledWhenItsPrefixHoldsTheLauncherEntry) {
  fs::create_directories(dir_ / "prefix" / "share" / "applications");
  ReplaceFileAtomically(dir_ / "prefix" / "share" / "applications" / kLauncherEntryName, "");
  EXPECT_TRUE(ProgramIsInstalled(dir_ / "prefix" / "bin"));
  EXPECT_FALSE(ProgramIsInstalled(dir_ / "build" / "app"));
}

TEST_F(FileAssociationTest, ExecPathIsQuotedSoItCannotTurnIntoArguments) {
  const std::string text = DesktopEntryText("/home/a b/$x`y`/k%l\"m");
  EXPECT_NE(text.find("Exec=\"/home/a b/\\\\$x\\\\`y\\\\`/k%%l\\\\\"m\" --open %f"),
            std::string::npos)
      << text;
}

// The installed program's MIME type and the per-user one are the same.
TEST_F(FileAssociationTest, InstalledMimePackageIsTheOneWrittenPerUser) {
  const fs::path installed = fs::path(KELVARI_SOURCE_DIR) / "data" / "desktop" / kMimePackageName;
  EXPECT_EQ(*ReadFileIfExists(installed), MimePackageText());
}

// An entry written by an older version listed the path three times; GLib's
// launchers pass one file per field code, so that entry opened nothing.
TEST_F(FileAssociationTest, AnOlderEntryIsMendedKeepingItsProgramPath) {
  const fs::path entry = dir_ / "applications" / kDesktopEntryName;
  fs::create_directories(entry.parent_path());
  const std::string older =
      "[Desktop Entry]\nType=Application\nName=Kelvari\n"
      "Exec=\"/old/build/app/kelvari\" %f %f %f\nMimeType=application/x-tessly-case;\n";
  ReplaceFileAtomically(entry, older);
  EXPECT_TRUE(RegisterFileAssociation(dir_, "/old/build/app/kelvari"));
  std::string mended = older;
  mended.replace(mended.find(" %f %f %f"), 9, " --open %f");
  EXPECT_EQ(*ReadFileIfExists(entry), mended);
  EXPECT_EQ(*ReadFileIfExists(dir_ / "mime" / "packages" / kMimePackageName), MimePackageText());
  // Beside an installed entry, an entry naming another program goes.
  EXPECT_TRUE(RegisterFileAssociation(dir_, "/usr/bin/kelvari", true));
  EXPECT_FALSE(fs::exists(entry));
}

TEST_F(FileAssociationTest, NotWrittenWhenTheProgramCameWithItsOwnEntries) {
  EXPECT_FALSE(RegisterFileAssociation(dir_, "/usr/bin/kelvari", true));
  EXPECT_FALSE(fs::exists(dir_ / "applications"));
  EXPECT_FALSE(fs::exists(dir_ / "mime"));
}

TEST_F(FileAssociationTest, InstalledEntryIsFoundBesideTheProgramOrInTheSystemDataDirs) {
  const fs::path prefix = dir_ / "prefix";
  const fs::path system = dir_ / "system";
  for (const fs::path& share : {prefix / "share", system}) {
    fs::create_directories(share / "applications");
    ReplaceFileAtomically(share / "applications" / kLauncherEntryName, "[Desktop Entry]\n");
  }
  const fs::path elsewhere = dir_ / "elsewhere" / "bin";
  const std::string none = (dir_ / "none").string();
  const std::string dirs = none + ":relative:" + system.string();
  struct Case {
    fs::path exe_dir;
    const char* data_dirs;
    bool present;
  } cases[] = {
      {prefix / "bin", none.c_str(), true},
      {elsewhere, dirs.c_str(), true},
      {elsewhere, none.c_str(), false},
      {fs::path(), none.c_str(), false},
  };
  for (const Case& c : cases) {
    setenv("XDG_DATA_DIRS", c.data_dirs, 1);
    EXPECT_EQ(InstalledEntryPresent(c.exe_dir), c.present) << c.exe_dir << " " << c.data_dirs;
  }
  unsetenv("XDG_DATA_DIRS");
}

}  // namespace
}  // namespace kelvari::app
