#include "store/file_ops.h"

#include <gtest/gtest.h>

#include "base/io_error.h"
#include "store/store_testutil.h"

namespace kelvari::store {
namespace {
namespace fs = std::filesystem;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

TEST(FileOpsTest, AppendFileCreatesOrExtendsTheDestination) {
  TempDir dir;
  const std::string big(3 << 20, 'b');  // more than one copy buffer
  WriteAll(dir.path() / "src", big);
  AppendFile(PosixEnv(), dir.path() / "dst", dir.path() / "src");
  EXPECT_EQ(ReadAll(dir.path() / "dst"), big);
  WriteAll(dir.path() / "src", "tail");
  AppendFile(PosixEnv(), dir.path() / "dst", dir.path() / "src");
  EXPECT_EQ(ReadAll(dir.path() / "dst"), big + "tail");
  EXPECT_THROW(AppendFile(PosixEnv(), dir.path() / "dst", dir.path() / "missing"), IoError);
}

TEST(FileOpsTest, BackupCopiesToTheBakNameAndOverwrites) {
  TempDir dir;
  WriteAll(dir.path() / "Vantel.DAT", "texts");
  WriteAll(dir.path() / "Vantel.BAK", "an older, longer copy");
  EXPECT_EQ(Backup(PosixEnv(), dir.path() / "Vantel.DAT"), dir.path() / "Vantel.BAK");
  EXPECT_EQ(ReadAll(dir.path() / "Vantel.BAK"), "texts");
  EXPECT_EQ(ReadAll(dir.path() / "Vantel.DAT"), "texts");
  EXPECT_FALSE(fs::exists(dir.path() / "Vantel.BA~"));
  EXPECT_THROW(Backup(PosixEnv(), dir.path() / "User.DAT"), IoError);
}

}  // namespace
}  // namespace kelvari::store
