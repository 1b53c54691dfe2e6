// backup and restore through the built kelvari-cli: a backup restores the
// store and the user's files exactly; a damaged, cut or foreign archive
// restores nothing; a directory with cases is kept unless --force; a backup
// taken while other processes add cases holds each case whole or not at
// all; a backup killed on the way leaves no archive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/backup.h"
#include "backup/tar_gz.h"
#include "cli/cli_testutil.h"
#include "store/case_store.h"

namespace kelvari {
namespace {
namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::ReadAll;
using clitest::U;
using clitest::WriteAll;
using store::CaseStore;
using store::DAray;

DAray Record(const std::string& subject) {
  store::CaseIndexRecord r;
  r.subject = subject;
  r.gua_code = "11111114";
  return DAray(r);
}

// Whether a store's files agree with each other: texts back to back in
// record order, the content file ending where the last text ends.
bool Whole(const fs::path& dir) {
  CaseStore s(dir);
  int64_t end = 0;
  bool ok = true;
  s.ForEachRecord([&](size_t, const DAray& r) {
    ok = ok && r.text_offset() == end;
    end += r.text_length();
  });
  const auto size = fs::exists(dir / "Vantel.DAT") ? fs::file_size(dir / "Vantel.DAT") : 0;
  return ok && static_cast<int64_t>(size) == end;
}

std::vector<fs::path> Archives(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  return out;
}

class BackupCliTest : public ::testing::Test {
 protected:
  fs::path Config() const { return box_.root() / "config" / "Kelvari"; }
  fs::path Dest() {
    const fs::path d = box_.root() / "backups";
    fs::create_directories(d);
    return d;
  }
  clitest::CliSandbox box_;
};

TEST_F(BackupCliTest, ABackupRestoresEveryFileExactly) {
  CaseStore s(box_.home());
  s.AppendCaseText(Record("一"), "第一\r\n");
  s.AppendCaseText(Record("二"), "");
  s.AppendCaseText(Record("三"), std::string(200000, 'x'));
  WriteAll(box_.home() / "User.DAT", "address book");
  WriteAll(box_.home() / "LeiBie.DAT", std::string(25, 'c'));
  fs::create_directories(box_.home() / "DAT");
  WriteAll(box_.home() / "DAT" / "M0000001.DAT", "a note");
  fs::create_directories(Config());
  WriteAll(Config() / "TESSLI", "[TESSLY]\r\nGuShi=0\r\n");
  WriteAll(box_.home() / "Vantel.JNL", "");  // a store's journal is no data

  CliRun b = box_.Run({"backup", Dest().string()});
  ASSERT_EQ(b.status, 0) << b.err;
  const fs::path archive = b.out.substr(0, b.out.size() - 1);
  EXPECT_TRUE(backup::IsBackupFileName(archive.filename().string())) << archive;
  EXPECT_TRUE(backup::CheckBackup(archive).ok());

  const fs::path into = box_.root() / "restored";
  fs::remove_all(Config());
  CliRun r = box_.Run({"restore", archive.string(), "--into", into.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name :
       {"Vantel.IDX", "Vantel.DAT", "User.DAT", "LeiBie.DAT", "DAT/M0000001.DAT"}) {
    EXPECT_EQ(ReadAll(into / name), ReadAll(box_.home() / name)) << name;
  }
  EXPECT_EQ(ReadAll(Config() / "TESSLI"), "[TESSLY]\r\nGuShi=0\r\n");
  EXPECT_FALSE(fs::exists(into / "Vantel.JNL"));
  for (const auto& e : fs::recursive_directory_iterator(into)) {
    EXPECT_EQ(e.path().string().find(".restore~"), std::string::npos) << e.path();
  }

  // A directory whose store holds cases is kept, unless --force, which
  // first backs up what is there.
  WriteAll(into / "User.DAT", "changed since");
  r = box_.Run({"restore", archive.string(), "--into", into.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("holds cases"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(into / "User.DAT"), "changed since");
  r = box_.Run({"restore", archive.string(), "--into", into.string(), "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(into / "User.DAT"), "address book");
  bool saved = false;
  for (const fs::path& p : Archives(Dest())) {
    if (p.filename().string().starts_with("Kelvari-before-restore-")) {
      saved = true;
      fs::path look = box_.root() / "look";
      ASSERT_EQ(box_.Run({"restore", p.string(), "--into", look.string()}).status, 0);
      EXPECT_EQ(ReadAll(look / "User.DAT"), "changed since");
    }
  }
  EXPECT_TRUE(saved);
}

TEST_F(BackupCliTest, ADamagedOrForeignArchiveRestoresNothing) {
  CaseStore(box_.home()).AppendCaseText(Record("一"), std::string(100000, 'y'));
  CliRun b = box_.Run({"backup", (Dest() / "mine.tar.gz").string()});
  ASSERT_EQ(b.status, 0) << b.err;
  const std::string good = ReadAll(Dest() / "mine.tar.gz");

  // An archive whose manifest lists a member by another checksum.
  auto craft = [&](const fs::path& p, const std::string& member, const std::string& manifest) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    {
      backup::TarGzWriter tar(fd);
      tar.Add(member, 5, 0, [](const backup::TarGzWriter::Put& put) { put("hello"); });
      tar.Add(backup::kManifestName, manifest.size(), 0,
              [&](const backup::TarGzWriter::Put& put) { put(manifest); });
      tar.Finish();
    }
    ::close(fd);
  };
  const std::string hello_sum = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
  craft(Dest() / "wrong.tar.gz", "data/User.DAT",
        "kelvari-backup 1\n" + std::string(64, '0') + " 5 data/User.DAT\n");
  craft(Dest() / "escape.tar.gz", "data/../../escaped",
        "kelvari-backup 1\n" + hello_sum + " 5 data/../../escaped\n");
  craft(Dest() / "right.tar.gz", "data/User.DAT",
        "kelvari-backup 1\n" + hello_sum + " 5 data/User.DAT\n");
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x55;
  WriteAll(Dest() / "flipped.tar.gz", flipped);
  WriteAll(Dest() / "cut.tar.gz", good.substr(0, good.size() - 40));
  WriteAll(Dest() / "junk.tar.gz", "not an archive at all");

  const struct {
    const char* file;
    const char* reason;
  } kBad[] = {
      {"wrong.tar.gz", "does not match its checksum"},
      {"escape.tar.gz", "would restore elsewhere"},
      {"flipped.tar.gz", ""},
      {"cut.tar.gz", ""},
      {"junk.tar.gz", ""},
  };
  for (const auto& c : kBad) {
    const fs::path into = box_.root() / (std::string("into-") + c.file);
    CliRun r = box_.Run({"restore", (Dest() / c.file).string(), "--into", into.string()});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(!fs::exists(into) || fs::is_empty(into)) << c.file;
  }
  EXPECT_FALSE(fs::exists(box_.root() / "escaped"));
  // The hand-made archive that checks restores.
  const fs::path into = box_.root() / "right";
  EXPECT_EQ(
      box_.Run({"restore", (Dest() / "right.tar.gz").string(), "--into", into.string()}).status, 0);
  EXPECT_EQ(ReadAll(into / "User.DAT"), "hello");
}

TEST_F(BackupCliTest, ABackupDuringAddsHoldsEachCaseWholeOrNot) {
  CaseStore(box_.home()).AppendCaseText(Record("first"), "first\r\n");
  // Two processes add cases while backups are taken.
  std::vector<pid_t> adders;
  const fs::path text = box_.root() / "text.txt";
  WriteAll(text, std::string(3000, 'z') + "\n");
  for (int k = 0; k < 2; ++k) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < 25; ++i) {
        box_.Run({"add", "--subject", "s" + std::to_string(i), "--text-file", text.string()});
      }
      _exit(0);
    }
    adders.push_back(pid);
  }
  std::vector<fs::path> taken;
  for (int i = 0; i < 6; ++i) {
    CliRun b = box_.Run({"backup", Dest().string()});
    ASSERT_EQ(b.status, 0) << b.err;
    taken.push_back(b.out.substr(0, b.out.size() - 1));
  }
  for (pid_t pid : adders) ::waitpid(pid, nullptr, 0);
  for (const fs::path& a : taken) {
    const fs::path into = box_.root() / ("r-" + a.filename().string());
    ASSERT_EQ(box_.Run({"restore", a.string(), "--into", into.string()}).status, 0) << a;
    EXPECT_TRUE(Whole(into)) << a;
    CaseStore s(into);
    s.ForEachCase([&](size_t i, const DAray& r, std::string_view t) {
      EXPECT_EQ(t, i == 0 ? std::string("first\r\n") : std::string(3000, 'z') + "\r\n") << a;
    });
  }
}

TEST_F(BackupCliTest, AKilledBackupLeavesNoArchive) {
  CaseStore s(box_.home());
  for (int i = 0; i < 20; ++i) s.AppendCaseText(Record("big"), std::string(1 << 20, 'a' + i % 26));
  // Killed at ever later points: whatever is left in the destination is a
  // whole backup, never a part of one.
  for (int delay_ms : {0, 5, 20, 60, 150, 400}) {
    const fs::path dest = box_.root() / ("kill-" + std::to_string(delay_ms));
    fs::create_directories(dest);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("KELVARI_HOME", box_.home().c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", box_.runtime().c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (box_.root() / "config").c_str(), 1);
      const int null_fd = ::open("/dev/null", O_RDWR);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
      ::execl(KELVARI_BINARY_DIR "/cli/kelvari-cli", "kelvari-cli", "backup", dest.c_str(),
              static_cast<char*>(nullptr));
      _exit(127);
    }
    ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    for (const fs::path& p : Archives(dest)) {
      EXPECT_TRUE(backup::CheckBackup(p).ok()) << p;
    }
  }
}

}  // namespace
}  // namespace kelvari
