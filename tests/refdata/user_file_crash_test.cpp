// Every rewrite of a user file (reference texts, palace notes, the address
// book, note menus, categories, settings profiles, the solar-term table)
// failing or dying at each of its file-system calls in turn: each file it
// touches holds its old or its new bytes, never a part or nothing, and a
// failure is always reported.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "almanac/solar_terms.h"
#include "base/io_error.h"
#include "refdata/hexagram_text.h"
#include "refdata/keyed_text.h"
#include "refdata/palace_notes.h"
#include "refdata/refdata_testutil.h"
#include "support/mem_env.h"
#include "userdata/address_book.h"
#include "userdata/categories.h"
#include "userdata/ini_profile.h"
#include "userdata/note_menu.h"
#include "userdata/settings.h"

namespace kelvari::refdata {
namespace {
namespace fs = std::filesystem;
using kelvari::testing::FaultMode;
using kelvari::testing::MemEnv;
using kelvari::testing::SimulatedCrash;
using Lines = std::vector<std::string>;

// No such directory exists on the real disk, so the lock between processes
// (which is no file the tests simulate) locks nothing.
const fs::path kDir = "/kelvari-mem-env/program";

const char kGua[] =
    "<<<<<<<<乾>>>>>>>>\r\n"
    "<<<正象\r\n"
    "天\r\n"
    "<<<方位\r\n"
    "西北\r\n";

userdata::AddressEntry Entry(const std::string& id) {
  userdata::AddressEntry e;
  e.id = id;
  e.name = "name of " + id;
  e.notes = {"a note", "two lines"};
  return e;
}

std::string NoteRecord(const std::string& name, const std::string& stem) {
  return testing::Record(userdata::kNoteRecordSize, {{0, name}, {userdata::kNoteNameWidth, stem}});
}

struct Rewrite {
  const char* name;
  std::function<void(MemEnv&)> prepare;  // the files as the user has them
  // The rewrite; false when it reports a failure by its result.
  std::function<bool(Env&)> run;
  std::vector<fs::path> files;  // every file the rewrite may change
  bool reads_old_bytes = true;  // false for a rewrite that needs no file's bytes
};

// Two years of the solar-term table, each month's terms on the 5th and 20th.
std::string TermFile() {
  std::string bytes;
  for (int year : {2000, 2001}) {
    for (int i = 1; i <= almanac::kTermsPerYear; ++i) {
      bytes += almanac::EncodeTermRecord(
          {almanac::TermNameAt(i), year, (i + 1) / 2, i % 2 == 1 ? 5 : 20, 8, 30});
    }
  }
  return bytes;
}

std::vector<Rewrite> Rewrites() {
  const fs::path ganzhi = kDir / kGanZhiFileName;
  const fs::path qimen = kDir / kQiMenFileName;
  const fs::path gua = kDir / kGuaFileName;
  const fs::path book = kDir / userdata::kAddressBookFileName;
  const fs::path menu = kDir / userdata::kNoteMenuFileName;
  const fs::path note1 = userdata::NoteFilePath(kDir, 1);
  const fs::path note2 = userdata::NoteFilePath(kDir, 2);
  const fs::path categories = kDir / userdata::kCategoryFileName;
  const fs::path tessli = kDir / userdata::kPrivateProfileName;
  const fs::path terms = kDir / almanac::kTermFileName;
  auto keyed = [ganzhi](MemEnv& env) {
    env.Put(ganzhi,
            testing::Record(kGanZhiLayout.record_size, {{0, "甲"}, {6, "old one\r\n"}}) +
                testing::Record(kGanZhiLayout.record_size, {{0, "乙"}, {6, "old two\r\n"}}));
  };
  auto address_book = [book](MemEnv& env) {
    MemEnv scratch;
    userdata::AddAddressEntry(kDir, Entry("first"), scratch);
    userdata::AddAddressEntry(kDir, Entry("second"), scratch);
    env.Put(book, *scratch.Contents(book));
  };
  auto notes = [menu, note1](MemEnv& env) {
    env.Put(menu, NoteRecord("first", "M0000001"));
    env.Put(note1, "first note\r\n");
  };
  auto profile = [tessli](MemEnv& env) {
    env.Put(tessli, "; kept\r\n[TESSLY]\r\nGuShi=1\r\nFromName=me\r\n");
  };
  return {
      {"a keyed text replaced",
       keyed,
       [](Env& env) {
         return SaveKeyedText(kDir, KeyedFile::kGanZhi, "乙", {"new", "text"}, env);
       },
       {ganzhi}},
      {"a keyed text appended",
       keyed,
       [](Env& env) { return SaveKeyedText(kDir, KeyedFile::kGanZhi, "丙", {"third"}, env); },
       {ganzhi}},
      {"the first pairing text",
       nullptr,
       [](Env& env) { return SavePairText(kDir, "甲", "乙", {"pair"}, env); },
       {qimen},
       false},
      {"a palace topic",
       [gua](MemEnv& env) { env.Put(gua, kGua); },
       [](Env& env) {
         return SavePalaceTopic(kDir, "乾", "方位", {"north-west", "again"}, env);
       },
       {gua}},
      {"an address added",
       address_book,
       [](Env& env) { return userdata::AddAddressEntry(kDir, Entry("third"), env); },
       {book}},
      {"the first address",
       nullptr,
       [](Env& env) { return userdata::AddAddressEntry(kDir, Entry("only"), env); },
       {book},
       false},
      {"an address modified",
       address_book,
       [](Env& env) { return userdata::ModifyAddressEntry(kDir, 1, Entry("changed"), env); },
       {book}},
      {"an address deleted",
       address_book,
       [](Env& env) { return userdata::DeleteAddressEntry(kDir, 0, env); },
       {book}},
      {"the last address deleted",
       [book](MemEnv& env) {
         MemEnv scratch;
         userdata::AddAddressEntry(kDir, Entry("only"), scratch);
         env.Put(book, *scratch.Contents(book));
       },
       [](Env& env) { return userdata::DeleteAddressEntry(kDir, 0, env); },
       {book}},
      {"a note added",
       notes,
       [](Env& env) { return userdata::AddNote(kDir, "second", env).has_value(); },
       {menu, note1, note2}},
      {"a note deleted",
       notes,
       [](Env& env) { return userdata::DeleteNote(kDir, "first", env); },
       {menu, note1}},
      {"a note's text",
       notes,
       [](Env& env) {
         userdata::SaveNoteText(kDir, 1, {"rewritten", "note"}, env);
         return true;
       },
       {menu, note1},
       false},
      {"the categories",
       [categories](MemEnv& env) {
         env.Put(categories,
                 testing::Record(userdata::kCategoryRecordSize, {{0, "\x0A"}, {1, "old"}}));
       },
       [](Env& env) {
         std::vector<std::string> list = userdata::BuiltInCategories();
         list.push_back("new one");
         list.push_back("new two");
         userdata::WriteCategories(kDir, list, env);
         return true;
       },
       {categories},
       false},
      {"a year of solar terms",
       [terms](MemEnv& env) { env.Put(terms, TermFile()); },
       [terms](Env& env) {
         std::array<almanac::TermMoment, 24> moments{};
         for (int i = 0; i < 24; ++i) moments[static_cast<size_t>(i)] = {i / 2 + 1, 6, 0, i};
         return almanac::WriteYearTerms(terms, 2001, moments, env);
       },
       {terms}},
      {"a profile key",
       profile,
       [tessli](Env& env) {
         return userdata::IniProfile(tessli, env).WriteString("TESSLY", "DanWei", "unit");
       },
       {tessli}},
      {"the options in one rewrite",
       profile,
       [tessli](Env& env) {
         userdata::IniProfile p(tessli, env);
         userdata::WriteOptions(p, userdata::PersonalDetails{"you", "unit", "mail"},
                                userdata::DisplaySettings{false, true, false});
         return true;
       },
       {tessli}},
  };
}

using Image = std::vector<std::optional<std::string>>;

Image Snapshot(const MemEnv& env, const Rewrite& r) {
  Image out;
  for (const fs::path& f : r.files) out.push_back(env.Contents(f));
  return out;
}

std::string Describe(const Image& image, const Rewrite& r) {
  std::string out;
  for (size_t i = 0; i < image.size(); ++i) {
    out += r.files[i].filename().string() + "=" +
           (image[i] ? "\"" + *image[i] + "\"" : std::string("missing")) + " ";
  }
  return out;
}

// Each file as it was or as the finished rewrite leaves it (files apart: a
// rewrite of two files may stop between them).
::testing::AssertionResult OldOrNew(const Image& now, const Image& before, const Image& after,
                                    const Rewrite& r) {
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i] != before[i] && now[i] != after[i]) {
      return ::testing::AssertionFailure()
             << r.files[i].filename() << " is neither old nor new: " << Describe(now, r)
             << "; before " << Describe(before, r) << "; after " << Describe(after, r);
    }
  }
  return ::testing::AssertionSuccess();
}

// The names the rewrite leaves behind that were there neither before nor
// after a clean run: temporary copies.
std::string Leftovers(const MemEnv& env, const MemEnv& before, const MemEnv& after) {
  std::set<std::string> known;
  for (const std::string& n : before.Names()) known.insert(n);
  for (const std::string& n : after.Names()) known.insert(n);
  std::string out;
  for (const std::string& n : env.Names()) {
    if (known.count(n) == 0) out += n + " ";
  }
  return out;
}

enum class Outcome { kSucceeded, kFailed, kCrashed };

Outcome RunRewrite(const Rewrite& r, Env& env) {
  try {
    return r.run(env) ? Outcome::kSucceeded : Outcome::kFailed;
  } catch (const IoError&) {
    return Outcome::kFailed;
  } catch (const SimulatedCrash&) {
    return Outcome::kCrashed;
  }
}

struct Prepared {
  MemEnv before;
  std::optional<MemEnv> after;  // after a run without faults
  Image old_image, new_image;
  int calls = 0;
};

Prepared Prepare(const Rewrite& r) {
  Prepared p;
  if (r.prepare) r.prepare(p.before);
  p.after.emplace(p.before);
  p.after->ResetCounter();
  EXPECT_EQ(RunRewrite(r, *p.after), Outcome::kSucceeded) << r.name;
  p.calls = p.after->counter();
  p.old_image = Snapshot(p.before, r);
  p.new_image = Snapshot(*p.after, r);
  EXPECT_NE(p.old_image, p.new_image) << r.name;
  EXPECT_EQ(Leftovers(*p.after, p.before, *p.after), "") << r.name;
  // What a rewrite has reported done survives a power cut.
  MemEnv cut(*p.after);
  cut.ForgetUnflushed();
  EXPECT_EQ(Snapshot(cut, r), p.new_image)
      << r.name << ": a finished rewrite was lost in a power cut";
  return p;
}

class UserFileCrashTest : public ::testing::TestWithParam<size_t> {};

TEST_P(UserFileCrashTest, EveryFailedCallIsReportedAndLosesNoFile) {
  const Rewrite r = Rewrites()[GetParam()];
  const Prepared p = Prepare(r);
  ASSERT_GT(p.calls, 0) << r.name;
  for (FaultMode mode : {FaultMode::kFailOnce, FaultMode::kFailFromThen, FaultMode::kDiskFull}) {
    for (int k = 1; k <= p.calls; ++k) {
      const std::string where = std::string(r.name) + ", mode " +
                                std::to_string(static_cast<int>(mode)) + ", call " +
                                std::to_string(k);
      MemEnv env(p.before);
      env.InjectFault(k, mode);
      const Outcome out = RunRewrite(r, env);
      const Image now = Snapshot(env, r);
      EXPECT_TRUE(OldOrNew(now, p.old_image, p.new_image, r)) << where;
      // A full disk fails only creations and writes, which a call k may not be.
      if (mode != FaultMode::kDiskFull) {
        EXPECT_EQ(out, Outcome::kFailed) << where << ": a failure went unreported";
      }
      if (out == Outcome::kSucceeded) {
        EXPECT_EQ(now, p.new_image) << where;
      }
      if (mode != FaultMode::kFailFromThen) {
        // The failed rewrite removed its temporary copy at once.
        EXPECT_EQ(Leftovers(env, p.before, *p.after), "") << where;
      }
    }
  }
}

TEST_P(UserFileCrashTest, ADeathOrPowerCutAtEveryCallLosesNoFile) {
  const Rewrite r = Rewrites()[GetParam()];
  const Prepared p = Prepare(r);
  for (bool power_cut : {false, true}) {
    for (int k = 1; k <= p.calls; ++k) {
      const std::string where = std::string(r.name) + (power_cut ? ", power cut" : ", killed") +
                                " at call " + std::to_string(k);
      MemEnv env(p.before);
      env.InjectFault(k, FaultMode::kCrash);
      EXPECT_EQ(RunRewrite(r, env), Outcome::kCrashed) << where;
      if (power_cut) env.ForgetUnflushed();
      EXPECT_TRUE(OldOrNew(Snapshot(env, r), p.old_image, p.new_image, r)) << where;
    }
  }
}

// A file that cannot be read is never taken for a missing or empty one: the
// rewrite that needs its bytes stops, and the file stays as it is.
TEST_P(UserFileCrashTest, AnUnreadableFileIsReportedAndLeftAlone) {
  const Rewrite r = Rewrites()[GetParam()];
  const Prepared p = Prepare(r);
  MemEnv env(p.before);
  env.InjectFault(0, FaultMode::kUnreadable);
  const Outcome out = RunRewrite(r, env);
  if (r.reads_old_bytes) {
    EXPECT_EQ(out, Outcome::kFailed) << r.name;
    EXPECT_EQ(Snapshot(env, r), p.old_image) << r.name;
  } else {
    EXPECT_EQ(out, Outcome::kSucceeded) << r.name;
    EXPECT_EQ(Snapshot(env, r), p.new_image) << r.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Rewrites, UserFileCrashTest,
                         ::testing::Range<size_t>(0, Rewrites().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = Rewrites()[info.param].name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Every reader of a user file reports a read error instead of answering as
// for a missing file.
TEST(UserFileReadersTest, ReadErrorsAreReported) {
  MemEnv env;
  env.Put(kDir / kGanZhiFileName,
          testing::Record(kGanZhiLayout.record_size, {{0, "甲"}, {6, "t"}}));
  env.Put(kDir / kQiMenFileName, testing::Record(kQiMenLayout.record_size, {{0, "甲"}, {6, "乙"}}));
  env.Put(kDir / kGuaFileName, kGua);
  env.Put(kDir / kGuaCiFileName, "《乾》\r\ntext\r\n");
  env.Put(kDir / userdata::kAddressBookFileName,
          std::string(userdata::kAddressSeparatorLine) + "\r\nID:x\r\n");
  env.Put(kDir / userdata::kNoteMenuFileName, NoteRecord("first", "M0000001"));
  env.Put(userdata::NoteFilePath(kDir, 1), "text\r\n");
  env.Put(kDir / userdata::kCategoryFileName,
          testing::Record(userdata::kCategoryRecordSize, {{1, "mine"}}));
  env.Put(kDir / userdata::kPrivateProfileName, "[TESSLY]\r\nGuShi=0\r\n");
  env.Put(kDir / almanac::kTermFileName, TermFile());
  const struct {
    const char* name;
    std::function<void(Env&)> read;
  } kReaders[] = {
      {"keyed text", [](Env& e) { FindKeyedText(kDir, KeyedFile::kGanZhi, "甲", e); }},
      {"pairing text", [](Env& e) { FindPairText(kDir, "甲", "乙", e); }},
      {"palace topic", [](Env& e) { FindPalaceTopic(kDir, "乾", "方位", e); }},
      {"hexagram text", [](Env& e) { FindHexagramText(kDir, "乾", e); }},
      {"address ids", [](Env& e) { userdata::ListAddressIds(kDir, e); }},
      {"address entry", [](Env& e) { userdata::ReadAddressEntry(kDir, 0, e); }},
      {"note names", [](Env& e) { userdata::ReadNoteNames(kDir, e); }},
      {"note menu", [](Env& e) { userdata::ReadNoteMenu(kDir, e); }},
      {"note text", [](Env& e) { userdata::ReadNoteText(kDir, 1, e); }},
      {"categories", [](Env& e) { userdata::AllCategories(kDir, e); }},
      {"profile",
       [](Env& e) {
         userdata::ReadDisplaySettings(
             userdata::IniProfile(kDir / userdata::kPrivateProfileName, e));
       }},
      {"solar terms",
       [](Env& e) { almanac::ReadYearTerms(kDir / almanac::kTermFileName, 2000, e); }},
  };
  for (const auto& reader : kReaders) {
    MemEnv ok(env);
    EXPECT_NO_THROW(reader.read(ok)) << reader.name;
    MemEnv failing(env);
    failing.InjectFault(0, FaultMode::kUnreadable);
    EXPECT_THROW(reader.read(failing), IoError) << reader.name;
  }
}

// Every file the programs create is the user's alone, the profile with the
// password entry and the reference files alike.
TEST(UserFileModeTest, ProfilesAreCreatedForTheUserOnly) {
  MemEnv env;
  const fs::path win_ini = kDir / userdata::kSystemProfileName;
  ASSERT_TRUE(userdata::IniProfile(win_ini, env).WriteString("TESSLYPWD", "PassWord", "v"));
  EXPECT_EQ(env.Mode(win_ini), 0600u);
  userdata::WriteCategories(kDir, {"mine"}, env);
  EXPECT_EQ(env.Mode(kDir / userdata::kCategoryFileName), 0600u);
}

}  // namespace
}  // namespace kelvari::refdata
