#ifndef KELVARI_TESTS_REFDATA_REFDATA_TESTUTIL_H_
#define KELVARI_TESTS_REFDATA_REFDATA_TESTUTIL_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvari::refdata::testing {

// A fresh program directory per test, removed afterwards.
class ProgramDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Path(std::string_view name) const { return dir_ / std::string(name); }
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;  // empty when missing
  bool Exists(std::string_view name) const;
  // The names of the directory's entries, sorted.
  std::vector<std::string> Entries() const;

  std::filesystem::path dir_;
};

// A fixed-size record: the fields written at their offsets, zero elsewhere.
std::string Record(size_t size, std::initializer_list<std::pair<size_t, std::string_view>> fields);

}  // namespace kelvari::refdata::testing

#endif  // KELVARI_TESTS_REFDATA_REFDATA_TESTUTIL_H_
