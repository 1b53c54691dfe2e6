// An undo journal damaged after its operation had begun to change the store
// files (a bit flipped, a byte short, cut in half: a media error, a sync tool
// copying the directory mid-edit) is never trusted and never deleted: the
// store keeps it under a name of its own, leaves the files as they are,
// refuses changes and goes on reading. A crafted journal cannot make a store
// file grow beyond what its own old bytes allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/io_error.h"
#include "base/le_codec.h"
#include "store/case_store.h"
#include "store/store_testutil.h"
#include "store/undo_journal.h"
#include "support/mem_env.h"

namespace kelvari::store {
namespace {
namespace fs = std::filesystem;
using kelvari::testing::FaultMode;
using kelvari::testing::MemEnv;
using kelvari::testing::SimulatedCrash;
using testing::MakeRecord;

const fs::path kDir = "/home/user/Kelvari";
const fs::path kJournal = kDir / "Vantel.JNL";
const fs::path kKept = kDir / "Vantel-damaged.JNL";

struct Files {
  std::optional<std::string> idx, dat;
  bool operator==(const Files&) const = default;
};

Files FilesOf(const MemEnv& env) {
  return {env.Contents(kDir / "Vantel.IDX"), env.Contents(kDir / "Vantel.DAT")};
}

std::string Text(int i) { return "case " + std::to_string(i) + std::string(40 + i * 13, 'a' + i); }

// A store of six cases.
MemEnv SixCases() {
  MemEnv env;
  CaseStore s(kDir, env);
  for (int i = 0; i < 6; ++i) s.AppendCaseText(MakeRecord("case " + std::to_string(i)), Text(i));
  return env;
}

struct Edit {
  const char* name;
  std::function<void(CaseStore&, const std::vector<DAray>&)> run;
};

const Edit kEdits[] = {
    {"delete the first case",
     [](CaseStore& s, const std::vector<DAray>& r) { s.DeleteCase(r[0]); }},
    {"replace the second case with a longer text",
     [](CaseStore& s, const std::vector<DAray>& r) {
       s.ReplaceCaseText(r[1].text_offset(), r[1].text_length(), MakeRecord("edited"),
                         std::string(300, 'E'));
     }},
    {"replace a case keeping the length",
     [](CaseStore& s, const std::vector<DAray>& r) {
       s.ReplaceCaseText(r[2].text_offset(), r[2].text_length(), MakeRecord("edited"),
                         std::string(Text(2).size(), 'E'));
     }},
};

struct Damage {
  const char* name;
  std::function<std::string(std::string)> apply;
};

const Damage kDamages[] = {
    {"a bit flipped in the old texts",
     [](std::string j) {
       j[j.size() - 40] ^= 0x08;
       return j;
     }},
    {"a bit flipped near the start",
     [](std::string j) {
       j[9] ^= 0x01;
       return j;
     }},
    {"both copies of the head damaged",
     [](std::string j) {
       const size_t head = 48 + 40 * static_cast<size_t>(DecodeFixed32(j.data() + 4));
       j[9] ^= 0x01;
       j[head + 9] ^= 0x01;
       return j;
     }},
    {"one byte short", [](std::string j) { return j.substr(0, j.size() - 1); }},
    {"cut in half", [](std::string j) { return j.substr(0, j.size() / 2); }},
};

// Every state an edit can die in after it has begun to change the store
// files, with its journal whole: the edit dies at each such call in turn.
std::vector<MemEnv> DiedAfterTouching(const Edit& edit) {
  MemEnv base = SixCases();
  const std::vector<DAray> records = CaseStore(kDir, base).LoadAll();
  const Files before = FilesOf(base);
  int calls = 0;
  {
    MemEnv dry(base);
    CaseStore s(kDir, dry);
    dry.ResetCounter();
    edit.run(s, records);
    calls = dry.counter();
  }
  std::vector<MemEnv> out;
  for (int k = 1; k <= calls; ++k) {
    MemEnv env(base);
    env.InjectFault(k, FaultMode::kCrash);
    try {
      CaseStore s(kDir, env);
      edit.run(s, records);
    } catch (const SimulatedCrash&) {
    }
    env.Heal();
    if (FilesOf(env) != before && env.Contents(kJournal)) out.emplace_back(env);
  }
  return out;
}

TEST(DamagedJournalTest, IsKeptAndTheStoreRefusesChangesButReads) {
  for (const Edit& edit : kEdits) {
    const std::vector<MemEnv> died = DiedAfterTouching(edit);
    ASSERT_FALSE(died.empty()) << edit.name;
    for (const Damage& damage : kDamages) {
      for (size_t i = 0; i < died.size(); ++i) {
        const std::string where =
            std::string(edit.name) + ", " + damage.name + ", death " + std::to_string(i);
        MemEnv env(died[i]);
        const std::string damaged = damage.apply(*env.Contents(kJournal));
        env.Put(kJournal, damaged);
        const Files left = FilesOf(env);
        CaseStore store(kDir, env);
        // Reading works, and neither reading nor anything else touches the
        // files or throws the journal away.
        std::vector<DAray> records;
        EXPECT_NO_THROW(records = store.LoadAll()) << where;
        EXPECT_NO_THROW(store.ReadText(records.at(0))) << where;
        EXPECT_EQ(FilesOf(env), left) << where;
        EXPECT_FALSE(env.Contents(kJournal)) << where;
        EXPECT_EQ(env.Contents(kKept), damaged) << where;
        // Every change is refused, and says why.
        EXPECT_THROW(store.AppendCaseText(MakeRecord("new"), "new"), IoError) << where;
        EXPECT_THROW(store.DeleteCase(records.at(0)), IoError) << where;
        EXPECT_EQ(FilesOf(env), left) << where;
        EXPECT_EQ(env.Contents(kKept), damaged) << where;
      }
    }
  }
}

// The same damage to a journal whose edit had not touched the store files
// yet (it died while the journal was written) is provably harmless: the head
// says what the files held, and they still hold it. The store drops the
// journal and goes on working.
TEST(DamagedJournalTest, ATornJournalOfAnUntouchedStoreIsDropped) {
  MemEnv base = SixCases();
  const Files before = FilesOf(base);
  const std::vector<DAray> records = CaseStore(kDir, base).LoadAll();
  // The whole journal of a delete, written while the files are untouched.
  std::string journal;
  // The edit dies at each call in turn until it touches the files; dying
  // at the flush of the journal keeps all of it.
  for (int k = 1;; ++k) {
    MemEnv env(base);
    env.InjectFault(k, FaultMode::kCrash);
    try {
      CaseStore(kDir, env).DeleteCase(records[0]);
    } catch (const SimulatedCrash&) {
    }
    env.Heal();
    if (FilesOf(env) != before) break;
    if (auto j = env.Contents(kJournal); j && j->size() > journal.size()) journal = *j;
  }
  {
    // The journal's file lives no longer than the environment that holds it.
    MemEnv e;
    e.Put(kJournal, journal);
    ASSERT_TRUE(VerifyUndoJournal(*e.OpenForRead(kJournal)));
  }
  for (const Damage& damage : kDamages) {
    MemEnv env(base);
    env.Put(kJournal, damage.apply(journal));
    CaseStore store(kDir, env);
    std::vector<DAray> loaded = store.LoadAll();
    EXPECT_EQ(FilesOf(env), before) << damage.name;
    if (std::string(damage.name) == "both copies of the head damaged") {
      // Nothing can be proved: the journal is kept.
      EXPECT_TRUE(env.Contents(kKept)) << damage.name;
      continue;
    }
    EXPECT_FALSE(env.Contents(kJournal)) << damage.name;
    EXPECT_FALSE(env.Contents(kKept)) << damage.name;
    EXPECT_NO_THROW(store.AppendCaseText(MakeRecord("new"), "new")) << damage.name;
    EXPECT_EQ(loaded.size(), 6u);
  }
}

// The cases as (record, text) pairs.
std::vector<std::pair<std::string, std::string>> CasesOf(MemEnv env) {
  CaseStore s(kDir, env);
  std::vector<std::pair<std::string, std::string>> out;
  for (const DAray& r : s.LoadAll()) out.emplace_back(std::string(r.view()), s.ReadText(r));
  return out;
}

// Repair brings the store back to where it takes changes, keeps every byte
// it had (copies in the repair folder, the journal too), restores whatever
// the journal's intact ranges allow (all of it when only the trailer is
// short) and keeps no case that shows a text not its own: every case left is
// one the store held before the edit or after it.
TEST(DamagedJournalTest, RepairRestoresWhatItCanAndKeepsEveryByte) {
  for (const Edit& edit : kEdits) {
    MemEnv base = SixCases();
    const auto before = CasesOf(base);
    auto after = before;
    {
      MemEnv done(base);
      CaseStore s(kDir, done);
      edit.run(s, s.LoadAll());
      after = CasesOf(done);
    }
    for (const Damage& damage : kDamages) {
      const std::vector<MemEnv> died = DiedAfterTouching(edit);
      for (size_t i = 0; i < died.size(); ++i) {
        const std::string where =
            std::string(edit.name) + ", " + damage.name + ", death " + std::to_string(i);
        MemEnv env(died[i]);
        const std::string damaged = damage.apply(*env.Contents(kJournal));
        env.Put(kJournal, damaged);
        CaseStore store(kDir, env);
        const Files left = FilesOf(env);
        const CaseStore::Repair r = store.RepairStore();
        ASSERT_TRUE(r.changed) << where;
        EXPECT_EQ(env.Contents(r.folder / "Vantel.IDX"), left.idx) << where;
        EXPECT_EQ(env.Contents(r.folder / "Vantel.DAT"), left.dat) << where;
        EXPECT_EQ(env.Contents(r.folder / "Vantel-damaged.JNL"), damaged) << where;
        EXPECT_FALSE(store.DamagedJournal()) << where;
        EXPECT_EQ(testing::ContiguityProblem(store), "") << where;
        const auto now = CasesOf(env);
        EXPECT_EQ(r.cases_kept, now.size()) << where;
        // Only the trailer short, or only the head's first copy damaged:
        // every range comes back.
        if (std::string(damage.name) == "one byte short" ||
            std::string(damage.name) == "a bit flipped near the start") {
          EXPECT_EQ(now, before) << where;
        }
        // Nothing tells where the edit began: no case is trusted.
        if (std::string(damage.name) == "both copies of the head damaged") {
          EXPECT_EQ(now.size(), 0u) << where;
        }
        for (size_t k = 0; k < now.size(); ++k) {
          const bool known = std::ranges::find(before, now[k]) != before.end() ||
                             std::ranges::find(after, now[k]) != after.end();
          EXPECT_TRUE(known) << where << ": case " << k << " is neither as before nor as after";
        }
        EXPECT_NO_THROW(store.AppendCaseText(MakeRecord("later"), "later")) << where;
        EXPECT_EQ(store.Check().contiguity, "") << where;
        EXPECT_FALSE(store.RepairStore().changed) << where;
      }
    }
  }
}

// An edit that an earlier version (lock and journal in the program
// directory) left unfinished is still undone after the store files have been
// moved behind links, where today's journal lies beside the real files.
TEST(DamagedJournalTest, AnEarlierJournalInTheProgramDirectoryIsUndoneBehindLinks) {
  const fs::path elsewhere = "/media/shared/cases";
  const Files before = FilesOf(SixCases());
  for (const MemEnv& died : DiedAfterTouching(kEdits[0])) {
    MemEnv env(died);
    for (const char* name : {"Vantel.IDX", "Vantel.DAT"}) {
      env.Put(elsewhere / name, *env.Contents(kDir / name));
      env.Remove(kDir / name);
      env.Link(kDir / name, elsewhere / name);
    }
    CaseStore store(kDir, env);
    EXPECT_EQ(store.LoadAll().size(), 6u);
    EXPECT_EQ(env.Contents(elsewhere / "Vantel.IDX"), before.idx);
    EXPECT_EQ(env.Contents(elsewhere / "Vantel.DAT"), before.dat);
    EXPECT_FALSE(env.Contents(kJournal));
    EXPECT_NO_THROW(store.AppendCaseText(MakeRecord("later"), "later"));
    EXPECT_FALSE(env.Contents(elsewhere / "Vantel.JNL"));
  }
}

void Put64(std::string& s, size_t at, uint64_t v) {
  EncodeFixed32(s.data() + at, static_cast<uint32_t>(v));
  EncodeFixed32(s.data() + at + 4, static_cast<uint32_t>(v >> 32));
}

// An earlier version's journal layout, checksummed as a whole, so that its
// bytes pass every check a torn journal fails: `content_before` and one
// range of four bytes at `position` of the content file.
std::string CraftedEarlierJournal(uint64_t index_before, uint64_t content_before,
                                  uint64_t position) {
  std::string j(48, '\0');
  j.replace(0, 4, "KVU1");
  Put64(j, 8, index_before);
  Put64(j, 16, content_before);
  Put64(j, 24, index_before);
  Put64(j, 32, 0);
  std::string section(32, '\0');
  section[0] = 1;  // the content file
  Put64(section, 8, position);
  Put64(section, 16, 4);
  j += section + "EVIL";
  std::string trailer(8, '\0');
  Put64(trailer, 0, j.size() + 16);
  j += trailer;
  UndoChecksum sum;
  sum.Add(j);
  std::string check(8, '\0');
  Put64(check, 0, sum.Value());
  return j + check;
}

// A few crafted bytes once made the files terabytes long (sparse): a range
// far beyond the end, or an old size far beyond what the journal holds.
// Real files, so that a file that grows shows its real size.
TEST(DamagedJournalTest, ACraftedJournalCannotGrowTheFiles) {
  const uint64_t kTera = uint64_t{1} << 40;
  struct Case {
    const char* name;
    uint64_t content_before;  // 0: the real size
    uint64_t position;
  };
  const Case kCases[] = {
      {"a range a terabyte beyond the end", 0, kTera},
      {"an old size of a terabyte", kTera, 0},
  };
  for (const Case& c : kCases) {
    testing::TempDir dir;
    CaseStore store(dir.path());
    for (int i = 0; i < 3; ++i) store.AppendCaseText(MakeRecord("c"), Text(i));
    const uint64_t idx = fs::file_size(dir.path() / "Vantel.IDX");
    const uint64_t dat = fs::file_size(dir.path() / "Vantel.DAT");
    testing::WriteAll(
        dir.path() / "Vantel.JNL",
        CraftedEarlierJournal(idx, c.content_before ? c.content_before : dat, c.position));
    EXPECT_NO_THROW(CaseStore(dir.path()).LoadAll()) << c.name;
    EXPECT_EQ(fs::file_size(dir.path() / "Vantel.DAT"), dat) << c.name;
    EXPECT_EQ(fs::file_size(dir.path() / "Vantel.IDX"), idx) << c.name;
    // Kept, and the store says so on every change.
    EXPECT_TRUE(fs::exists(dir.path() / "Vantel-damaged.JNL")) << c.name;
    EXPECT_THROW(CaseStore(dir.path()).AppendCaseText(MakeRecord("x"), "x"), IoError) << c.name;
  }
}

}  // namespace
}  // namespace kelvari::store
