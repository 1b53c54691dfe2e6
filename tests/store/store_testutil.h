#ifndef KELVARI_TESTS_STORE_STORE_TESTUTIL_H_
#define KELVARI_TESTS_STORE_STORE_TESTUTIL_H_

// Small helpers shared by the store tests.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/case_store.h"
#include "store/index_record.h"

namespace kelvari::store::testing {

// A six-line (kind 0) or Qi Men (kind 1) record with the given subject.
DAray MakeRecord(const std::string& subject, uint8_t kind = kKindSixLine,
                 const std::string& category = "事业");

// A fresh directory under /tmp, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadAll(const std::filesystem::path& p);
void WriteAll(const std::filesystem::path& p, const std::string& bytes);

// Checks the store's invariants: record 0 at offset 0, each text right after
// the previous one, the content file ending with the last text. Empty when
// they hold, else what is wrong.
std::string ContiguityProblem(CaseStore& store);

}  // namespace kelvari::store::testing

#endif  // KELVARI_TESTS_STORE_STORE_TESTUTIL_H_
