#include "mainwin/file_association.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "base/file_util.h"

namespace kelvari::mainwin {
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

TEST_F(FileAssociationTest, WrittenOnceAndNeverChanged) {
  EXPECT_TRUE(RegisterFileAssociation(dir_, "/opt/kelvari/kelvari"));
  const fs::path entry = dir_ / "applications" / kDesktopEntryName;
  const std::string first = *ReadFileIfExists(entry);
  EXPECT_NE(first.find("Exec=\"/opt/kelvari/kelvari\" %f %f %f\n"), std::string::npos);
  EXPECT_NE(first.find("MimeType=application/x-tessly-case;"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "mime" / "packages" / "kelvari-tessly.xml"));
  // The program moved: the registration stays as it was.
  EXPECT_FALSE(RegisterFileAssociation(dir_, "/elsewhere/kelvari"));
  EXPECT_EQ(*ReadFileIfExists(entry), first);
}

TEST_F(FileAssociationTest, ExecPathIsQuotedSoItCannotTurnIntoArguments) {
  const std::string text = DesktopEntryText("/home/a b/$x`y`/k%l\"m");
  EXPECT_NE(text.find("Exec=\"/home/a b/\\\\$x\\\\`y\\\\`/k%%l\\\\\"m\" %f %f %f"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace kelvari::mainwin
