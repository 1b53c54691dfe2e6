// Only the user reads the cases, and the store never writes through a link
// planted under the name of a file it makes (its journal, the editor's
// scratch file, the recovery file); the store files themselves may be links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "base/io_error.h"
#include "store/case_store.h"
#include "store/store_testutil.h"

namespace kelvari::store {
namespace {
namespace fs = std::filesystem;
using testing::MakeRecord;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0;
}

TEST(PrivateFilesTest, TheStoreFilesAreTheUsersAlone) {
  const mode_t old = ::umask(022);
  TempDir dir;
  CaseStore store(dir.path());
  const DAray first = store.AppendCaseText(MakeRecord("a"), "first text\r\n");
  store.ReplaceCaseText(first.text_offset(), first.text_length(), MakeRecord("b"), "edited\r\n");
  store.WriteScratch("scratch");
  for (const char* name : {"Vantel.IDX", "Vantel.DAT", "Vantel.LCK", "Temp.DAT"})
    EXPECT_EQ(ModeOf(dir.path() / name), 0600u) << name;
  ::umask(old);
}

struct Planted {
  const char* name;  // the link's name in the store's directory
  bool dangling;     // pointing at no file (else at the victim)
  std::function<void(CaseStore&)> run;
  bool refused;  // the operation is refused (rather than done beside the link)
};

TEST(PrivateFilesTest, NothingIsWrittenThroughALinkPlantedUnderAStoreName) {
  const auto replace = [](CaseStore& s) {
    const DAray r = s.LoadAll().at(0);
    s.ReplaceCaseText(r.text_offset(), r.text_length(), MakeRecord("edited"), "edited\r\n");
  };
  const auto append_over_uncovered = [](CaseStore& s) {
    s.AppendCaseText(MakeRecord("new"), "new\r\n");
  };
  const Planted kCases[] = {
      {"Vantel.JNL", true, replace, false},
      {"Vantel.JNL", false, replace, false},
      {"Vantel.JNL", false, append_over_uncovered, false},
      {"Temp.DAT", false, [](CaseStore& s) { s.WriteScratch("scratch"); }, false},
      {"Temp.DAT", true, [](CaseStore& s) { s.WriteScratch("scratch"); }, false},
      {"Vantel-recovered.TXT", false, append_over_uncovered, true},
      {"Vantel-recovered.TXT", true, append_over_uncovered, true},
  };
  for (const Planted& c : kCases) {
    const std::string where = std::string(c.name) + (c.dangling ? ", dangling" : "");
    TempDir dir;
    TempDir elsewhere;
    const fs::path victim = elsewhere.path() / "victim";
    if (!c.dangling) WriteAll(victim, "the victim's own bytes");
    {
      CaseStore s(dir.path());
      s.AppendCaseText(MakeRecord("a"), "aaaa\r\n");
    }
    // Bytes no record covers, for the append to move to the recovery file.
    WriteAll(dir.path() / "Vantel.DAT", ReadAll(dir.path() / "Vantel.DAT") + "LEFTOVER");
    fs::create_symlink(victim, dir.path() / c.name);
    CaseStore store(dir.path());
    if (c.refused) {
      EXPECT_THROW(c.run(store), IoError) << where;
    } else {
      EXPECT_NO_THROW(c.run(store)) << where;
    }
    if (c.dangling) {
      EXPECT_FALSE(fs::exists(victim)) << where;
    } else {
      EXPECT_EQ(ReadAll(victim), "the victim's own bytes") << where;
    }
    // The store goes on working once the link is gone, and loses nothing.
    if (c.refused) fs::remove(dir.path() / c.name);
    EXPECT_NO_THROW(store.AppendCaseText(MakeRecord("later"), "later\r\n")) << where;
    EXPECT_EQ(testing::ContiguityProblem(store), "") << where;
    const std::string text = store.ReadText(store.LoadAll().at(0));
    EXPECT_TRUE(text == "aaaa\r\n" || text == "edited\r\n") << where << ": " << text;
  }
}

}  // namespace
}  // namespace kelvari::store
