// Several kelvari-cli processes of one user at once, as a script with
// `xargs -P` runs them: each over the same program directory and the same
// private runtime directory, and every case stored or written must be exactly
// the one its process was given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

#include "cli/cli_testutil.h"
#include "refdata/keyed_text.h"
#include "store/case_store.h"

extern char** environ;

namespace kelvari {
namespace {
namespace fs = std::filesystem;
using clitest::ReadAll;
using clitest::WriteAll;
using store::CaseStore;
using store::DAray;

DAray MakeRecord(const std::string& subject) {
  store::CaseIndexRecord r;
  r.gregorian_time = "2024-05-06 07:08";
  r.lunar_time = "lunar";
  r.category = "cat";
  r.subject = subject;
  r.gua_code = "11111114";
  r.moving_flags = {0, 0, 1, 0, 0, 0};
  r.kind = store::kKindSixLine;
  return DAray(r);
}

// A text of its own for case `n`: lines that the export's viewer keeps as
// they are (no blanks at the ends, shorter than a viewer line), and a length
// that differs from case to case, so that a text stored under another case's
// record shows.
std::string TextOf(const std::string& name, int n) {
  std::string text;
  for (int line = 0; line <= n % 7; ++line) {
    text += name + " line " + std::to_string(line) + std::string(static_cast<size_t>(n % 13), 'x') +
            "\r\n";
  }
  return text;
}

class ParallelCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvari-par-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    home_ = root_ / "home";
    runtime_ = root_ / "run";
    fs::create_directories(home_);
    fs::create_directories(runtime_);
    ::chmod(runtime_.c_str(), 0700);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs kelvari-cli with `args` (output thrown away, stdin from `input`
  // when given); its exit status.
  int Cli(const std::vector<std::string>& args, const fs::path& input = {},
          const fs::path& output = {}) {
    return CliOn(home_, args, input, output);
  }
  int CliOn(const fs::path& home, const std::vector<std::string>& args, const fs::path& input = {},
            const fs::path& output = {}) {
    std::vector<std::string> env = {"KELVARI_HOME=" + home.string(),
                                    "XDG_RUNTIME_DIR=" + runtime_.string(),
                                    "XDG_CONFIG_HOME=" + (root_ / "config").string(),
                                    "LC_ALL=C.UTF-8", "HOME=" + root_.string()};
    std::vector<std::string> all = {KELVARI_BINARY_DIR "/cli/kelvari-cli"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

  // Runs `lanes` workers at once; worker w runs job(w, i) for i < per_lane.
  // The failed runs' descriptions.
  std::vector<std::string> RunLanes(int lanes, int per_lane,
                                    const std::function<std::string(int, int)>& job) {
    std::vector<std::vector<std::string>> failures(static_cast<size_t>(lanes));
    std::vector<std::thread> threads;
    for (int w = 0; w < lanes; ++w) {
      threads.emplace_back([&, w] {
        for (int i = 0; i < per_lane; ++i) {
          std::string f = job(w, i);
          if (!f.empty()) failures[static_cast<size_t>(w)].push_back(f);
        }
      });
    }
    for (auto& t : threads) t.join();
    std::vector<std::string> all;
    for (auto& f : failures) all.insert(all.end(), f.begin(), f.end());
    return all;
  }

  fs::path root_;
  fs::path home_;
  fs::path runtime_;
};

TEST_F(ParallelCliTest, ImportsAndExportsAtOnceKeepEveryCaseWhole) {
  constexpr int kExportable = 50;
  std::vector<DAray> stored;
  {
    CaseStore s(home_);
    for (int n = 0; n < kExportable; ++n) {
      stored.push_back(
          s.AppendCaseText(MakeRecord("stored " + std::to_string(n)), TextOf("stored", n)));
    }
  }
  fs::create_directories(root_ / "in");
  fs::create_directories(root_ / "out");
  auto source_of = [&](int w, int i) {
    return root_ / "in" / ("w" + std::to_string(w) + "-" + std::to_string(i) + ".TSD");
  };
  auto subject_of = [](int w, int i) {
    return "imported " + std::to_string(w) + "-" + std::to_string(i);
  };
  constexpr int kImporters = 8, kFilesEach = 25, kExporters = 2;
  for (int w = 0; w < kImporters; ++w) {
    for (int i = 0; i < kFilesEach; ++i) {
      WriteAll(source_of(w, i), std::string(MakeRecord(subject_of(w, i)).view()) +
                                    TextOf(subject_of(w, i), w * kFilesEach + i));
    }
  }
  const std::vector<std::string> failed =
      RunLanes(kImporters + kExporters, kFilesEach * 2, [&](int w, int i) {
        if (w < kImporters) {
          if (i >= kFilesEach) return std::string();
          return Cli({"import", source_of(w, i).string()}) == 0
                     ? std::string()
                     : "import " + source_of(w, i).string();
        }
        const int n = (w - kImporters) * (kExportable / kExporters) + i / 2;  // each case twice
        const fs::path out =
            root_ / "out" / ("case" + std::to_string(n) + "-" + std::to_string(i % 2) + ".TSD");
        return Cli({"export", std::to_string(n + 1), out.string()}) == 0 ? std::string()
                                                                         : "export " + out.string();
      });
  EXPECT_TRUE(failed.empty()) << failed.size() << " runs failed, the first: " << failed.front();

  // Every export holds its own case, and its own text.
  for (int n = 0; n < kExportable; ++n) {
    for (int copy = 0; copy < 2; ++copy) {
      const fs::path out =
          root_ / "out" / ("case" + std::to_string(n) + "-" + std::to_string(copy) + ".TSD");
      EXPECT_EQ(ReadAll(out),
                std::string(stored[static_cast<size_t>(n)].view()) + TextOf("stored", n))
          << out;
    }
  }
  // Every import is stored once, with its own text; the earlier cases are untouched.
  CaseStore s(home_);
  const std::vector<DAray> all = s.LoadAll();
  ASSERT_EQ(all.size(), static_cast<size_t>(kExportable + kImporters * kFilesEach));
  for (int n = 0; n < kExportable; ++n)
    EXPECT_EQ(all[static_cast<size_t>(n)], stored[static_cast<size_t>(n)]);
  std::map<std::string, int> seen;
  for (size_t k = kExportable; k < all.size(); ++k) {
    const std::string subject = all[k].Decode().subject;
    ++seen[subject];
    const std::string source =
        ReadAll(root_ / "in" / ("w" + subject.substr(subject.find(' ') + 1) + ".TSD"));
    DAray want = DAray::FromBytes(source.substr(0, store::kRecordSize));
    want.set_text_offset(all[k].text_offset());
    want.set_text_length(all[k].text_length());
    EXPECT_EQ(all[k], want) << subject;
    EXPECT_EQ(s.ReadText(all[k]), source.substr(store::kRecordSize)) << subject;
  }
  for (int w = 0; w < kImporters; ++w) {
    for (int i = 0; i < kFilesEach; ++i) EXPECT_EQ(seen[subject_of(w, i)], 1) << subject_of(w, i);
  }
  // Nothing was left behind in the private directory.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(runtime_ / "kelvari"))
    left.push_back(e.path().filename());
  EXPECT_TRUE(left.empty()) << left.size() << " files left, the first: " << left.front();
}

// Imports at once: each reports the number its case really got.
TEST_F(ParallelCliTest, EachImportReportsThePositionItsCaseGot) {
  ASSERT_EQ(Cli({"calendar", "2026-12-22"}), 0);  // seeds the directory first
  fs::create_directories(root_ / "in");
  constexpr int kImporters = 8, kFilesEach = 6;
  auto name_of = [](int w, int i) { return "w" + std::to_string(w) + "-" + std::to_string(i); };
  for (int w = 0; w < kImporters; ++w) {
    for (int i = 0; i < kFilesEach; ++i) {
      WriteAll(root_ / "in" / (name_of(w, i) + ".TSD"),
               std::string(MakeRecord("imported " + name_of(w, i)).view()) + "text\r\n");
    }
  }
  const std::vector<std::string> failed = RunLanes(kImporters, kFilesEach, [&](int w, int i) {
    const fs::path in = root_ / "in" / (name_of(w, i) + ".TSD");
    const fs::path said = root_ / "in" / (name_of(w, i) + ".out");
    return Cli({"import", in.string()}, {}, said) == 0 ? std::string() : name_of(w, i);
  });
  EXPECT_TRUE(failed.empty()) << failed.size() << " imports failed";
  const std::vector<DAray> all = CaseStore(home_).LoadAll();
  ASSERT_EQ(all.size(), static_cast<size_t>(kImporters * kFilesEach));
  int wrong = 0;
  for (int w = 0; w < kImporters; ++w) {
    for (int i = 0; i < kFilesEach; ++i) {
      const std::string said = ReadAll(root_ / "in" / (name_of(w, i) + ".out"));
      const std::string subject = "imported " + name_of(w, i);
      const size_t at = said.find("imported as case ");
      ASSERT_NE(at, std::string::npos) << said;
      const size_t n = std::stoul(said.substr(at + 17));
      ASSERT_NE(said.find(": " + subject + "\n"), std::string::npos) << said;
      if (n < 1 || n > all.size() || all[n - 1].Decode().subject != subject) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << kImporters * kFilesEach << " imports named another position";
}

// Two program directories whose Vantel.IDX and Vantel.DAT are links to the
// same files (a store kept on a shared folder): imports from both at once
// take one lock and keep every case whole, as imports from one directory do.
TEST_F(ParallelCliTest, ImportsFromTwoDirectoriesLinkedToOneStoreKeepEveryCaseWhole) {
  const fs::path shared = root_ / "shared";
  fs::create_directories(shared);
  const DAray first = CaseStore(shared).AppendCaseText(MakeRecord("first"), TextOf("first", 3));
  const fs::path homes[] = {root_ / "home-a", root_ / "home-b"};
  for (const fs::path& home : homes) {
    fs::create_directories(home);
    fs::create_symlink(shared / "Vantel.IDX", home / "Vantel.IDX");
    fs::create_symlink(shared / "Vantel.DAT", home / "Vantel.DAT");
  }
  fs::create_directories(root_ / "in");
  constexpr int kLanes = 4, kFilesEach = 5;  // two lanes on each directory
  auto subject_of = [](int w, int i) {
    return "linked " + std::to_string(w) + "-" + std::to_string(i);
  };
  auto source_of = [&](int w, int i) {
    return root_ / "in" / ("w" + std::to_string(w) + "-" + std::to_string(i) + ".TSD");
  };
  for (int w = 0; w < kLanes; ++w) {
    for (int i = 0; i < kFilesEach; ++i) {
      WriteAll(source_of(w, i), std::string(MakeRecord(subject_of(w, i)).view()) +
                                    TextOf(subject_of(w, i), w * kFilesEach + i));
    }
  }
  const std::vector<std::string> failed = RunLanes(kLanes, kFilesEach, [&](int w, int i) {
    return CliOn(homes[w % 2], {"import", source_of(w, i).string()}) == 0
               ? std::string()
               : "import " + source_of(w, i).string();
  });
  EXPECT_TRUE(failed.empty()) << failed.size() << " runs failed, the first: " << failed.front();
  // The links are still links, and the shared store holds every case once,
  // each with its own text, back to back.
  for (const fs::path& home : homes) EXPECT_TRUE(fs::is_symlink(home / "Vantel.IDX")) << home;
  CaseStore s(shared);
  const std::vector<DAray> all = s.LoadAll();
  ASSERT_EQ(all.size(), static_cast<size_t>(1 + kLanes * kFilesEach));
  EXPECT_EQ(all[0], first);
  std::map<std::string, int> seen;
  int64_t end = 0;
  for (size_t k = 0; k < all.size(); ++k) {
    EXPECT_EQ(all[k].text_offset(), end) << k;
    end = static_cast<int64_t>(all[k].text_offset()) + all[k].text_length();
    if (k == 0) continue;
    const std::string subject = all[k].Decode().subject;
    ++seen[subject];
    const std::string source =
        ReadAll(root_ / "in" / ("w" + subject.substr(subject.find(' ') + 1) + ".TSD"));
    EXPECT_EQ(s.ReadText(all[k]), source.substr(store::kRecordSize)) << subject;
  }
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(shared / "Vantel.DAT")), end);
  for (int w = 0; w < kLanes; ++w) {
    for (int i = 0; i < kFilesEach; ++i) EXPECT_EQ(seen[subject_of(w, i)], 1) << subject_of(w, i);
  }
}

// Eight first starts at once on a fresh program directory: every one works,
// and the directory ends up seeded once, with the shipped files whole.
TEST_F(ParallelCliTest, FirstStartsAtOnceAllSucceed) {
  const std::string shipped =
      ReadAll(fs::path(KELVARI_SOURCE_DIR) / "data" / "seed" / "JieQi2.DAT");
  ASSERT_FALSE(shipped.empty());
  constexpr int kRounds = 6, kStarts = 8;
  for (int round = 0; round < kRounds; ++round) {
    home_ = root_ / ("fresh" + std::to_string(round));
    const std::vector<std::string> failed = RunLanes(kStarts, 1, [&](int, int) {
      return Cli({"calendar", "2026-12-22", "10:00"}) == 0 ? std::string() : "calendar";
    });
    EXPECT_TRUE(failed.empty()) << "round " << round << ": " << failed.size() << " of " << kStarts
                                << " starts failed";
    EXPECT_EQ(ReadAll(home_ / "JieQi2.DAT"), shipped) << "round " << round;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(home_)) names.push_back(e.path().filename());
    for (const std::string& n : names) EXPECT_EQ(n.find(".tmp~"), std::string::npos) << n;
    // Every shipped name is listed once.
    const std::string list = ReadAll(home_ / "Kelvari.seeded");
    EXPECT_EQ(list.find("JieQi2.DAT\n"), list.rfind("JieQi2.DAT\n")) << list;
  }
}

// Reference texts saved by several processes at once: every save is kept.
TEST_F(ParallelCliTest, ReferenceTextsSavedAtOnceAreAllKept) {
  ASSERT_EQ(Cli({"calendar", "2026-12-22"}), 0);  // seeds the directory first
  constexpr int kWriters = 8, kSavesEach = 12;
  auto key_of = [](int w, int i) {
    char k[16];
    std::snprintf(k, sizeof(k), "k%d-%02d", w, i);
    return std::string(k);
  };
  const std::vector<std::string> failed = RunLanes(kWriters, kSavesEach, [&](int w, int i) {
    const fs::path input = root_ / ("text-" + key_of(w, i));
    WriteAll(input, "text of " + key_of(w, i) + "\n");
    return Cli({"reftext-save", "ganzhi", key_of(w, i)}, input) == 0 ? std::string() : key_of(w, i);
  });
  EXPECT_TRUE(failed.empty()) << failed.size() << " saves failed";
  int lost = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kSavesEach; ++i) {
      auto text = refdata::FindKeyedText(home_, refdata::KeyedFile::kGanZhi, key_of(w, i));
      if (!text || *text != "text of " + key_of(w, i) + "\r\n") ++lost;
    }
  }
  EXPECT_EQ(lost, 0) << "of " << kWriters * kSavesEach << " saves";
  // The texts that shipped are still there.
  EXPECT_TRUE(refdata::FindKeyedText(home_, refdata::KeyedFile::kGanZhi, "甲子"));
}

}  // namespace
}  // namespace kelvari
