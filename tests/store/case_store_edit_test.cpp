// A replace or delete changes the store files from the edited case on and
// nothing before it, so that editing a recent case of a large store costs
// what lies after it.
#include <gtest/gtest.h>

#include "store/case_store.h"
#include "store/store_testutil.h"
#include "support/mem_env.h"

namespace kelvari::store {
namespace {
namespace fs = std::filesystem;
using kelvari::testing::MemEnv;
using testing::ContiguityProblem;
using testing::MakeRecord;

const fs::path kDir = "/home/user/Kelvari";
const std::vector<std::string> kTexts = {"first case\r\n", "second\r\n", "the third case\r\n",
                                         "4th\r\n", "fifth and last\r\n"};

struct Edit {
  const char* name;
  size_t position;                  // the case edited
  std::optional<std::string> text;  // its new text; nothing: deleted
  size_t hint;                      // where the caller says it is
};

TEST(CaseStoreEditTest, WritesNothingBeforeTheEditedCase) {
  const Edit kEdits[] = {
      {"the last case, same length", 4, "FIFTH AND LAST\r\n", 4},
      {"the last case, longer", 4, "fifth, and now the last and longest\r\n", 4},
      {"a middle case, same length", 2, "THE THIRD CASE\r\n", 2},
      {"a middle case, shorter", 2, "3\r\n", 2},
      {"a middle case, emptied", 2, "", 2},
      {"delete a middle case", 2, std::nullopt, 2},
      {"delete the last case", 4, std::nullopt, 4},
      {"delete, the caller's position stale", 3, std::nullopt, 1},
  };
  for (const Edit& e : kEdits) {
    MemEnv env;
    CaseStore store(kDir, env);
    for (size_t i = 0; i < kTexts.size(); ++i)
      store.AppendCaseText(MakeRecord("case " + std::to_string(i)), kTexts[i]);
    const std::vector<DAray> before = store.LoadAll();
    const DAray& target = before[e.position];
    std::vector<std::string> expected = kTexts;
    if (e.text) store.WriteScratch(*e.text);
    env.ClearWrites();
    if (e.text) {
      ASSERT_TRUE(store.ReplaceCase(target, MakeRecord("edited"), kDir / "Temp.DAT", e.hint))
          << e.name;
      expected[e.position] = *e.text;
    } else {
      ASSERT_TRUE(store.DeleteCase(target, e.hint)) << e.name;
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(e.position));
    }
    std::vector<std::string> texts;
    for (const DAray& r : store.LoadAll()) texts.push_back(store.ReadText(r));
    EXPECT_EQ(texts, expected) << e.name;
    EXPECT_EQ(ContiguityProblem(store), "") << e.name;

    const uint64_t record_at = e.position * kRecordSize;
    const auto text_at = static_cast<uint64_t>(target.text_offset());
    const bool same_length = e.text && e.text->size() == static_cast<size_t>(target.text_length());
    uint64_t content_size = 0;
    for (const std::string& t : kTexts) content_size += t.size();
    const uint64_t tails =
        same_length ? kRecordSize + e.text->size()
                    : (kTexts.size() * kRecordSize - record_at) + (content_size - text_at);
    uint64_t journal_bytes = 0;
    for (const MemEnv::Write& w : env.writes()) {
      const std::string name = fs::path(w.path).filename().string();
      if (name == "Vantel.IDX") {
        EXPECT_GE(w.offset, record_at) << e.name;
        if (same_length) {
          EXPECT_LE(w.offset + w.size, record_at + kRecordSize) << e.name;
        }
      } else if (name == "Vantel.DAT") {
        EXPECT_GE(w.offset, text_at) << e.name;
        if (same_length) {
          EXPECT_LE(w.offset + w.size, text_at + e.text->size()) << e.name;
        }
      } else if (name == "Vantel.JNL") {
        journal_bytes += w.size;
      } else {
        ADD_FAILURE() << e.name << ": wrote " << w.path;
      }
    }
    // The journal holds the old bytes of what changes and little more (its
    // head, twice, describes each range).
    EXPECT_LE(journal_bytes, tails + 512) << e.name;
  }
}

}  // namespace
}  // namespace kelvari::store
