#include "store/case_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>

#include "base/io_error.h"
#include "store/store_testutil.h"

namespace kelvari::store {
namespace {
namespace fs = std::filesystem;
using testing::ContiguityProblem;
using testing::MakeRecord;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

class CaseStoreTest : public ::testing::Test {
 protected:
  fs::path Idx() const { return dir_.path() / "Vantel.IDX"; }
  fs::path Dat() const { return dir_.path() / "Vantel.DAT"; }

  // Stores cases whose texts are texts[i].
  void Fill(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      store_.AppendCaseText(MakeRecord("case " + std::to_string(i)), texts[i]);
    }
  }
  std::vector<std::string> Subjects() {
    std::vector<std::string> out;
    for (const DAray& r : store_.LoadAll()) out.push_back(r.Decode().subject);
    return out;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const DAray& r : store_.LoadAll()) out.push_back(store_.ReadText(r));
    return out;
  }

  TempDir dir_;
  CaseStore store_{dir_.path()};
};

TEST_F(CaseStoreTest, FirstCaseGetsOffsetZeroAndCreatesBothFiles) {
  EXPECT_TRUE(store_.LoadAll().empty());
  DAray stored = store_.AppendCaseText(MakeRecord("first"), "line one\r\n");
  EXPECT_EQ(stored.text_offset(), 0);
  EXPECT_EQ(stored.text_length(), 10);
  EXPECT_EQ(ReadAll(Idx()), std::string(stored.view()));
  EXPECT_EQ(ReadAll(Dat()), "line one\r\n");
  EXPECT_FALSE(fs::exists(dir_.path() / "Vantel.JNL"));
}

TEST_F(CaseStoreTest, AppendPlacesEachTextAtTheEndOfTheContentFile) {
  Fill({"aaa\r\n", "", "bbbbbbb\r\n"});
  const uint64_t before = fs::file_size(Dat());
  DAray stored = store_.AppendCaseText(MakeRecord("next"), "ccc\r\n");
  EXPECT_EQ(static_cast<uint64_t>(stored.text_offset()), before);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"aaa\r\n", "", "bbbbbbb\r\n", "ccc\r\n"}));
  EXPECT_EQ(ContiguityProblem(store_), "");
  ASSERT_TRUE(store_.ReadLastRecord());
  EXPECT_EQ(*store_.ReadLastRecord(), stored);
  EXPECT_EQ(store_.Count(), 4u);
}

TEST_F(CaseStoreTest, AppendTakesTheTextFromAFile) {
  store_.WriteScratch("from the editor\r\n");
  EXPECT_EQ(store_.ScratchPath(), dir_.path() / "Temp.DAT");
  DAray stored = store_.AppendCase(MakeRecord("x"), store_.ScratchPath());
  EXPECT_EQ(store_.ReadText(stored), "from the editor\r\n");
  // The scratch file stays.
  EXPECT_TRUE(fs::exists(dir_.path() / "Temp.DAT"));
  EXPECT_THROW(store_.AppendCase(MakeRecord("y"), dir_.path() / "missing"), IoError);
  EXPECT_EQ(store_.Count(), 1u);
}

TEST_F(CaseStoreTest, LoadingNeedsBothFiles) {
  Fill({"a", "b"});
  const std::string dat = ReadAll(Dat());
  fs::remove(Dat());
  EXPECT_TRUE(store_.LoadAll().empty());
  EXPECT_FALSE(store_.ReadLastRecord());
  WriteAll(Dat(), dat);
  fs::remove(Idx());
  EXPECT_TRUE(store_.LoadAll().empty());
  EXPECT_FALSE(store_.ReadLastRecord());
}

TEST_F(CaseStoreTest, DeleteRemovesTheTextAndShiftsLaterCases) {
  const std::vector<std::string> texts = {"first text\r\n", "second\r\n", "3rd\r\n", "fourth!\r\n"};
  const struct { size_t index; } kCases[] = {{0}, {1}, {3}};
  for (const auto& c : kCases) {
    TempDir dir;
    CaseStore store(dir.path());
    for (size_t i = 0; i < texts.size(); ++i)
      store.AppendCaseText(MakeRecord("case " + std::to_string(i)), texts[i]);
    std::vector<DAray> before = store.LoadAll();
    ASSERT_TRUE(store.DeleteCase(before[c.index])) << c.index;
    std::vector<DAray> after = store.LoadAll();
    ASSERT_EQ(after.size(), texts.size() - 1) << c.index;
    for (size_t i = 0, j = 0; i < texts.size(); ++i) {
      if (i == c.index) continue;
      EXPECT_EQ(after[j].Decode().subject, "case " + std::to_string(i));
      EXPECT_EQ(store.ReadText(after[j]), texts[i]);
      // Everything but the offset is unchanged; earlier offsets too.
      DAray b = before[i];
      b.set_text_offset(after[j].text_offset());
      EXPECT_EQ(b, after[j]);
      if (i < c.index) {
        EXPECT_EQ(after[j].text_offset(), before[i].text_offset());
      }
      ++j;
    }
    EXPECT_EQ(ContiguityProblem(store), "") << c.index;
  }
}

TEST_F(CaseStoreTest, DeletingTheOnlyCaseLeavesEmptyFiles) {
  Fill({"only"});
  ASSERT_TRUE(store_.DeleteCase(store_.LoadAll()[0]));
  EXPECT_EQ(fs::file_size(Idx()), 0u);
  EXPECT_EQ(fs::file_size(Dat()), 0u);
  EXPECT_EQ(store_.AppendCaseText(MakeRecord("again"), "x").text_offset(), 0);
}

TEST_F(CaseStoreTest, ReplaceMovesLaterTextsByTheDifference) {
  const std::vector<std::string> texts = {"aaaa", "bbbb", "cccc"};
  const struct {
    size_t index;
    std::string text;
  } kCases[] = {
      {1, "a much longer text"}, {1, "b"}, {1, "BBBB"}, {1, ""}, {0, "first longer"}, {2, "z"},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    CaseStore store(dir.path());
    for (size_t i = 0; i < texts.size(); ++i)
      store.AppendCaseText(MakeRecord("case " + std::to_string(i)), texts[i]);
    std::vector<DAray> before = store.LoadAll();
    DAray changed = MakeRecord("changed", kKindQimen, "婚姻");
    auto stored = store.ReplaceCaseText(before[c.index].text_offset(),
                                        before[c.index].text_length(), changed, c.text);
    ASSERT_TRUE(stored) << c.text;
    EXPECT_EQ(stored->text_offset(), before[c.index].text_offset());
    EXPECT_EQ(stored->text_length(), static_cast<int32_t>(c.text.size()));
    std::vector<DAray> after = store.LoadAll();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[c.index], *stored);
    EXPECT_EQ(after[c.index].Decode().subject, "changed");
    const int32_t delta = static_cast<int32_t>(c.text.size()) - 4;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(store.ReadText(after[i]), i == c.index ? c.text : texts[i]) << c.text;
      if (i > c.index) {
        EXPECT_EQ(after[i].text_offset(), before[i].text_offset() + delta);
      }
      if (i < c.index) {
        EXPECT_EQ(after[i], before[i]);
      }
    }
    EXPECT_EQ(ContiguityProblem(store), "") << c.text;
  }
}

TEST_F(CaseStoreTest, ReplaceTakesTheTextFromAFile) {
  Fill({"one", "two"});
  DAray first = store_.LoadAll()[0];
  store_.WriteScratch("edited\r\n");
  auto stored =
      store_.ReplaceCase(first.text_offset(), first.text_length(), first, store_.ScratchPath());
  ASSERT_TRUE(stored);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"edited\r\n", "two"}));
}

// The two mends: an offset (or offset and length) that matches no record
// changes nothing, where the plain algorithm would cut another case's bytes
// or append an overlapping record.
TEST_F(CaseStoreTest, OperationsOnACaseThatIsNotThereChangeNothing) {
  Fill({"aaaa", "bbbb", "cccc"});
  const std::string idx = ReadAll(Idx());
  const std::string dat = ReadAll(Dat());
  DAray second = store_.LoadAll()[1];
  const struct {
    const char* name;
    int32_t offset;
    int32_t length;
  } kCases[] = {
      {"offset inside a text", 2, 4},
      {"offset past the end", 12, 4},
      {"right offset, wrong length", 4, 3},
      {"negative", -4, 4},
  };
  for (const auto& c : kCases) {
    DAray d = second;
    d.set_text_offset(c.offset);
    d.set_text_length(c.length);
    EXPECT_FALSE(store_.DeleteCase(d)) << c.name;
    EXPECT_FALSE(store_.ReplaceCaseText(c.offset, c.length, MakeRecord("x"), "new")) << c.name;
    EXPECT_EQ(ReadAll(Idx()), idx) << c.name;
    EXPECT_EQ(ReadAll(Dat()), dat) << c.name;
  }
}

// A text of length 0 shares its offset with the next case; the length (or
// the whole record) tells them apart.
TEST_F(CaseStoreTest, ACaseOfLengthZeroAndItsNeighbourAreToldApart) {
  const struct {
    const char* name;
    std::function<bool(CaseStore&, const std::vector<DAray>&)> op;
    std::vector<std::string> subjects;
    std::vector<std::string> texts;
  } kCases[] = {
      {"delete the empty case",
       [](CaseStore& s, const std::vector<DAray>& r) { return s.DeleteCase(r[1]); },
       {"case 0", "case 2"},
       {"aa", "bb"}},
      {"delete its neighbour",
       [](CaseStore& s, const std::vector<DAray>& r) { return s.DeleteCase(r[2]); },
       {"case 0", "case 1"},
       {"aa", ""}},
      {"replace its neighbour",
       [](CaseStore& s, const std::vector<DAray>& r) {
         return s.ReplaceCaseText(2, 2, MakeRecord("new"), "ccc").has_value();
       },
       {"case 0", "case 1", "new"},
       {"aa", "", "ccc"}},
      {"replace the empty case",
       [](CaseStore& s, const std::vector<DAray>& r) {
         return s.ReplaceCaseText(2, 0, MakeRecord("new"), "e").has_value();
       },
       {"case 0", "new", "case 2"},
       {"aa", "e", "bb"}},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    CaseStore store(dir.path());
    store.AppendCaseText(MakeRecord("case 0"), "aa");
    store.AppendCaseText(MakeRecord("case 1"), "");
    store.AppendCaseText(MakeRecord("case 2"), "bb");
    EXPECT_EQ(store.FindByOffset(2)->index, 1u);
    ASSERT_TRUE(c.op(store, store.LoadAll())) << c.name;
    std::vector<std::string> subjects, texts;
    for (const DAray& r : store.LoadAll()) {
      subjects.push_back(r.Decode().subject);
      texts.push_back(store.ReadText(r));
    }
    EXPECT_EQ(subjects, c.subjects) << c.name;
    EXPECT_EQ(texts, c.texts) << c.name;
    EXPECT_EQ(ContiguityProblem(store), "") << c.name;
  }
}

// A caller's copy that no longer matches the stored record (another field
// changed since it was read) deletes nothing.
TEST_F(CaseStoreTest, AStaleCopyDeletesNothing) {
  Fill({"aa", "bb"});
  DAray copy = store_.LoadAll()[0];
  ASSERT_TRUE(store_.ReplaceCaseText(0, 2, MakeRecord("edited"), "xx"));
  EXPECT_FALSE(store_.DeleteCase(copy));
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"edited", "case 1"}));
  store_.WriteScratch("yy");
  EXPECT_FALSE(store_.ReplaceCase(copy, MakeRecord("again"), store_.ScratchPath()));
  DAray current = store_.LoadAll()[0];
  ASSERT_TRUE(store_.ReplaceCase(current, MakeRecord("again"), store_.ScratchPath()));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"yy", "bb"}));
}

TEST_F(CaseStoreTest, TornRecordAtTheEndIsNoRecordAndIsOverwritten) {
  Fill({"aa", "bb"});
  const std::string idx = ReadAll(Idx());
  WriteAll(Idx(), idx + std::string(100, 'T'));
  EXPECT_EQ(store_.LoadAll().size(), 2u);
  EXPECT_EQ(store_.Count(), 2u);
  DAray stored = store_.AppendCaseText(MakeRecord("after a crash"), "cc");
  EXPECT_EQ(stored.text_offset(), 4);
  EXPECT_EQ(ReadAll(Idx()), idx + std::string(stored.view()));
  EXPECT_EQ(ContiguityProblem(store_), "");
}

// The texts of cases whose records were lost lie at the end of the content
// file; the next append must not write over them.
TEST_F(CaseStoreTest, BytesNoRecordCoversAreMovedToTheRecoveryFile) {
  const fs::path rec = dir_.path() / "Vantel-recovered.TXT";
  Fill({"aa"});
  WriteAll(Dat(), "aaLEFTOVER");
  DAray stored = store_.AppendCaseText(MakeRecord("next"), "bb");
  EXPECT_EQ(stored.text_offset(), 2);
  EXPECT_EQ(ReadAll(Dat()), "aabb");
  EXPECT_EQ(ReadAll(rec), "LEFTOVER");
  EXPECT_EQ(ContiguityProblem(store_), "");
  auto moved = store_.TakeMovedBytes();
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->count, 8u);
  EXPECT_EQ(moved->file, rec);
  // Said once: the next append has nothing to move.
  EXPECT_FALSE(store_.TakeMovedBytes());
  store_.AppendCaseText(MakeRecord("more"), "cc");
  EXPECT_FALSE(store_.TakeMovedBytes());
  // A later loss adds to the same file.
  WriteAll(Dat(), ReadAll(Dat()) + "AGAIN");
  store_.AppendCaseText(MakeRecord("last"), "dd");
  EXPECT_EQ(ReadAll(rec), "LEFTOVERAGAIN");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"aa", "bb", "cc", "dd"}));

  // A content file without any index: all of it is such bytes.
  TempDir other;
  WriteAll(other.path() / "Vantel.DAT", "orphan");
  CaseStore s(other.path());
  EXPECT_EQ(s.AppendCaseText(MakeRecord("first"), "new").text_offset(), 0);
  EXPECT_EQ(ReadAll(other.path() / "Vantel-recovered.TXT"), "orphan");
  EXPECT_EQ(ReadAll(other.path() / "Vantel.DAT"), "new");
}

// A damaged last record (its text cannot lie in the content file) must not
// stop the store: new cases go after the content file's true end, and the
// damaged record can be deleted, leaving every text in place.
TEST_F(CaseStoreTest, ADamagedLastRecordBlocksNothing) {
  const struct {
    const char* name;
    int32_t offset, length;
  } kCases[] = {
      {"negative offset", -5, 2},
      {"negative length", 4, -1},
      {"text past the end", 5, 0x7ffffff0},
      {"offset past the end", 100, 0},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    CaseStore store(dir.path());
    store.AppendCaseText(MakeRecord("case 0"), "aa");
    store.AppendCaseText(MakeRecord("case 1"), "bb");
    DAray bad = MakeRecord("damaged");
    bad.set_text_offset(c.offset);
    bad.set_text_length(c.length);
    WriteAll(dir.path() / "Vantel.IDX",
             ReadAll(dir.path() / "Vantel.IDX") + std::string(bad.view()));

    DAray added = store.AppendCaseText(MakeRecord("added"), "cc");
    EXPECT_EQ(added.text_offset(), 4) << c.name;
    EXPECT_EQ(ReadAll(dir.path() / "Vantel.DAT"), "aabbcc") << c.name;
    EXPECT_FALSE(store.ReplaceCaseText(c.offset, c.length, MakeRecord("x"), "x")) << c.name;
    store.WriteScratch("x");
    EXPECT_FALSE(store.ReplaceCase(bad, MakeRecord("x"), store.ScratchPath())) << c.name;
    ASSERT_TRUE(store.DeleteCase(bad)) << c.name;
    std::vector<std::string> subjects, texts;
    for (const DAray& r : store.LoadAll()) {
      subjects.push_back(r.Decode().subject);
      texts.push_back(store.ReadText(r));
    }
    EXPECT_EQ(subjects, (std::vector<std::string>{"case 0", "case 1", "added"})) << c.name;
    EXPECT_EQ(texts, (std::vector<std::string>{"aa", "bb", "cc"})) << c.name;
    EXPECT_EQ(ContiguityProblem(store), "") << c.name;
    EXPECT_FALSE(fs::exists(dir.path() / "Vantel-recovered.TXT")) << c.name;
  }
}

// Store files kept elsewhere through symbolic links stay links: every change
// reaches the files they point to.
TEST_F(CaseStoreTest, StoreFilesThatAreLinksAreWrittenThrough) {
  const fs::path elsewhere = dir_.path() / "elsewhere";
  const fs::path home = dir_.path() / "home";
  fs::create_directories(elsewhere);
  fs::create_directories(home);
  {
    CaseStore s(elsewhere);
    s.AppendCaseText(MakeRecord("case 0"), "aa");
    s.AppendCaseText(MakeRecord("case 1"), "bb");
  }
  fs::create_symlink(elsewhere / "Vantel.IDX", home / "Vantel.IDX");
  fs::create_symlink(elsewhere / "Vantel.DAT", home / "Vantel.DAT");
  CaseStore s(home);
  s.AppendCaseText(MakeRecord("case 2"), "cc");
  ASSERT_TRUE(s.DeleteCase(s.LoadAll()[0]));
  ASSERT_TRUE(s.ReplaceCaseText(0, 2, MakeRecord("edited"), "BBB"));
  for (const char* name : {"Vantel.IDX", "Vantel.DAT"}) {
    EXPECT_TRUE(fs::is_symlink(home / name)) << name;
    EXPECT_FALSE(fs::is_symlink(elsewhere / name)) << name;
  }
  EXPECT_EQ(ReadAll(elsewhere / "Vantel.DAT"), "BBBcc");
  CaseStore target(elsewhere);
  std::vector<std::string> subjects;
  for (const DAray& r : target.LoadAll()) subjects.push_back(r.Decode().subject);
  EXPECT_EQ(subjects, (std::vector<std::string>{"edited", "case 2"}));
  EXPECT_EQ(ContiguityProblem(s), "");
  // Nothing of the rewrites was left in either directory.
  for (const fs::path& d : {home, elsewhere}) {
    for (const auto& e : fs::directory_iterator(d)) {
      const std::string n = e.path().filename();
      EXPECT_TRUE(n == "Vantel.IDX" || n == "Vantel.DAT" || n == "Vantel.LCK") << e.path();
    }
  }
}

TEST_F(CaseStoreTest, FileNamesMatchWithoutRegardToLetterCase) {
  Fill({"aa", "bb"});
  fs::rename(Idx(), dir_.path() / "VANTEL.IDX");
  fs::rename(Dat(), dir_.path() / "vantel.dat");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"aa", "bb"}));
  store_.AppendCaseText(MakeRecord("c"), "cc");
  ASSERT_TRUE(store_.DeleteCase(store_.LoadAll()[0]));
  EXPECT_FALSE(fs::exists(Idx()));
  EXPECT_FALSE(fs::exists(Dat()));
  EXPECT_EQ(ReadAll(dir_.path() / "vantel.dat"), "bbcc");
  EXPECT_EQ(fs::file_size(dir_.path() / "VANTEL.IDX"), 2 * kRecordSize);
}

TEST_F(CaseStoreTest, ContentCannotGrowBeyondWhatOffsetsHold) {
  DAray far = MakeRecord("far");
  far.set_text_offset(std::numeric_limits<int32_t>::max() - 4);
  far.set_text_length(0);
  WriteAll(Idx(), std::string(far.view()));
  // A sparse file: its size is all that counts here.
  WriteAll(Dat(), "");
  fs::resize_file(Dat(), std::numeric_limits<int32_t>::max() - 4);
  EXPECT_THROW(store_.AppendCaseText(MakeRecord("x"), "12345"), IoError);
  EXPECT_EQ(ReadAll(Idx()), std::string(far.view()));
  EXPECT_EQ(fs::file_size(Dat()), std::numeric_limits<int32_t>::max() - 4u);
  EXPECT_FALSE(fs::exists(dir_.path() / "Vantel.JNL"));
  EXPECT_EQ(store_.AppendCaseText(MakeRecord("x"), "1234").text_offset(),
            std::numeric_limits<int32_t>::max() - 4);
}

TEST_F(CaseStoreTest, ReadTextIsClippedToTheContentFile) {
  Fill({"abcdef"});
  const struct {
    int32_t offset, length;
    std::string want;
  } kCases[] = {{0, 6, "abcdef"}, {2, 100, "cdef"}, {6, 1, ""},
                {-1, 3, ""},      {1, -2, ""},      {100, 1, ""}};
  for (const auto& c : kCases) EXPECT_EQ(store_.ReadText(c.offset, c.length), c.want) << c.offset;
}

// A Vantel.BAK left over by an older installation's interrupted delete or
// replace: restored when it is the only content file, dropped when the content
// file agrees with the index, kept when they disagree (it may hold texts that
// the content file lacks).
TEST_F(CaseStoreTest, LeftOverBackupCopy) {
  const struct {
    const char* name;
    bool dat_present;
    std::string dat;
    bool bak_kept;
    bool dat_is_bak;
  } kCases[] = {
      {"content file missing", false, "", false, true},
      {"content agrees with the index", true, "aabb", false, false},
      {"content disagrees", true, "aab", true, false},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    CaseStore store(dir.path());
    store.AppendCaseText(MakeRecord("a"), "aa");
    store.AppendCaseText(MakeRecord("b"), "bb");
    fs::remove(dir.path() / "Vantel.DAT");
    WriteAll(dir.path() / "Vantel.BAK", "aabbBAK");
    if (c.dat_present) WriteAll(dir.path() / "Vantel.DAT", c.dat);
    store.LoadAll();  // how the programs open the store: recovery first
    EXPECT_EQ(fs::exists(dir.path() / "Vantel.BAK"), c.bak_kept) << c.name;
    EXPECT_EQ(ReadAll(dir.path() / "Vantel.DAT"), c.dat_is_bak ? "aabbBAK" : c.dat) << c.name;
  }
}

TEST_F(CaseStoreTest, CopiesWithoutAnIntentAreDiscarded) {
  Fill({"aa", "bb"});
  const std::string idx = ReadAll(Idx());
  const std::string dat = ReadAll(Dat());
  WriteAll(dir_.path() / "Vantel.IX~", "partial");
  WriteAll(dir_.path() / "Vantel.DA~", "partial");
  WriteAll(dir_.path() / "Vantel.JNL", "KVJ1torn");  // an intent torn while it was written
  EXPECT_EQ(store_.LoadAll().size(), 2u);
  EXPECT_FALSE(fs::exists(dir_.path() / "Vantel.IX~"));
  EXPECT_FALSE(fs::exists(dir_.path() / "Vantel.DA~"));
  EXPECT_FALSE(fs::exists(dir_.path() / "Vantel.JNL"));
  EXPECT_EQ(ReadAll(Idx()), idx);
  EXPECT_EQ(ReadAll(Dat()), dat);
}

// The lock keeps a second process out while one works on the store.
TEST_F(CaseStoreTest, LockExcludesOtherProcesses) {
  const fs::path lock_path = dir_.path() / "Vantel.LCK";
  auto lock = PosixEnv().Lock(lock_path);
  ASSERT_TRUE(lock);
  auto try_in_child = [&]() {
    pid_t pid = fork();
    if (pid == 0) {
      int fd = ::open(lock_path.c_str(), O_RDWR);
      _exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(try_in_child(), 1);
  lock.reset();
  EXPECT_EQ(try_in_child(), 0);
}

}  // namespace
}  // namespace kelvari::store
