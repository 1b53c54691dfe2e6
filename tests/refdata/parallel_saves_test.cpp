// Several processes changing the same user file at once, as the desktop
// program and kelvari-cli (or two scripts) may: each reads the file, changes
// its own part and writes it back; no process's change may be lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "refdata/keyed_text.h"
#include "refdata/refdata_testutil.h"
#include "userdata/address_book.h"
#include "userdata/ini_profile.h"
#include "userdata/note_menu.h"
#include "userdata/settings.h"

namespace kelvari::refdata {
namespace {
namespace fs = std::filesystem;

class ParallelSavesTest : public testing::ProgramDirTest {};

constexpr int kProcesses = 6;
constexpr int kSavesEach = 12;

std::string Name(int p, int i) { return "p" + std::to_string(p) + "-" + std::to_string(100 + i); }

// Runs save(p, i) for i < kSavesEach in each of kProcesses processes at once;
// the number of processes that failed.
int InProcesses(const std::function<bool(int, int)>& save) {
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = true;
      try {
        for (int i = 0; i < kSavesEach; ++i) ok = save(p, i) && ok;
      } catch (...) {
        ok = false;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  int failed = 0;
  for (pid_t pid : children) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) ++failed;
  }
  return failed;
}

TEST_F(ParallelSavesTest, NoSaveIsLost) {
  const struct {
    const char* name;
    std::function<bool(const fs::path&, int, int)> save;
    std::function<bool(const fs::path&, int, int)> kept;
  } kCases[] = {
      {"profile keys",
       [](const fs::path& d, int p, int i) {
         return userdata::PrivateProfile(d).WriteString("TESSLY", Name(p, i), "v");
       },
       [](const fs::path& d, int p, int i) {
         return userdata::PrivateProfile(d).ReadString("TESSLY", Name(p, i), "") == "v";
       }},
      {"profile updates of several keys",
       [](const fs::path& d, int p, int i) {
         userdata::PrivateProfile(d).Update([&](userdata::IniDocument& doc) {
           doc.Set("A", Name(p, i), "1");
           doc.Set("B", Name(p, i), "2");
         });
         return true;
       },
       [](const fs::path& d, int p, int i) {
         userdata::IniDocument doc = userdata::PrivateProfile(d).Load();
         return doc.Get("A", Name(p, i)) == "1" && doc.Get("B", Name(p, i)) == "2";
       }},
      {"reference texts",
       [](const fs::path& d, int p, int i) {
         return SaveKeyedText(d, KeyedFile::kGanZhi, Name(p, i), {Name(p, i)});
       },
       [](const fs::path& d, int p, int i) {
         return FindKeyedText(d, KeyedFile::kGanZhi, Name(p, i)) == Name(p, i) + "\r\n";
       }},
      {"address book entries",
       [](const fs::path& d, int p, int i) {
         userdata::AddressEntry e;
         e.id = Name(p, i);
         return userdata::AddAddressEntry(d, e);
       },
       [](const fs::path& d, int p, int i) {
         const std::vector<std::string> ids = userdata::ListAddressIds(d);
         return std::count(ids.begin(), ids.end(), Name(p, i)) == 1;
       }},
      {"note menu entries",
       [](const fs::path& d, int p, int i) { return userdata::AddNote(d, Name(p, i)).has_value(); },
       [](const fs::path& d, int p, int i) {
         const std::vector<userdata::NoteMenuItem> items = userdata::ReadNoteMenu(d);
         return std::count_if(items.begin(), items.end(), [&](const userdata::NoteMenuItem& m) {
                  return m.caption == Name(p, i);
                }) == 1;
       }},
  };
  for (const auto& c : kCases) {
    const fs::path d = dir_ / c.name;
    fs::create_directories(d);
    EXPECT_EQ(InProcesses([&](int p, int i) { return c.save(d, p, i); }), 0) << c.name;
    int lost = 0;
    for (int p = 0; p < kProcesses; ++p) {
      for (int i = 0; i < kSavesEach; ++i) lost += c.kept(d, p, i) ? 0 : 1;
    }
    EXPECT_EQ(lost, 0) << c.name << ": of " << kProcesses * kSavesEach << " saves";
  }
  // Notes got numbers of their own: one file each.
  EXPECT_EQ(userdata::ReadNoteMenu(dir_ / "note menu entries").size(),
            static_cast<size_t>(kProcesses * kSavesEach));
}

}  // namespace
}  // namespace kelvari::refdata
