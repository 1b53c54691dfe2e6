// The committed solar-term table and year codes are exactly what the
// generator writes: nobody edits them by hand, and a change to the generator
// shows up here until its output is committed again.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/file_util.h"

namespace {

namespace fs = std::filesystem;

class AlmanacGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "kelvari-almanac-gen-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(AlmanacGeneratorTest, RegeneratesTheCommittedFilesByteForByte) {
  const fs::path tool = KELVARI_BINARY_DIR "/tools/almanac_gen/kelvari-almanac-gen";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  const std::string command = "'" + tool.string() + "' '" + dir_.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const struct {
    const char* generated;
    const char* committed;
  } kFiles[] = {
      {"JieQi2.DAT", KELVARI_SOURCE_DIR "/data/seed/JieQi2.DAT"},
      {"year_codes_computed.inc", KELVARI_SOURCE_DIR "/almanac/year_codes_computed.inc"},
  };
  for (const auto& f : kFiles) {
    auto generated = kelvari::ReadFileIfExists(dir_ / f.generated);
    auto committed = kelvari::ReadFileIfExists(f.committed);
    ASSERT_TRUE(generated.has_value()) << f.generated;
    ASSERT_TRUE(committed.has_value()) << f.committed;
    ASSERT_EQ(generated->size(), committed->size()) << f.generated;
    size_t first_difference = 0;
    while (first_difference < generated->size() &&
           (*generated)[first_difference] == (*committed)[first_difference]) {
      ++first_difference;
    }
    EXPECT_EQ(first_difference, generated->size())
        << f.generated << " differs from " << f.committed << " at byte " << first_difference;
  }
}

TEST_F(AlmanacGeneratorTest, RefusesToRunWithoutAnOutputDirectory) {
  const std::string command =
      "'" KELVARI_BINARY_DIR "/tools/almanac_gen/kelvari-almanac-gen' 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
