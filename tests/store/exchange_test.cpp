#include "store/exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>

#include "base/io_error.h"
#include "store/store_testutil.h"

namespace kelvari::store {
namespace {
namespace fs = std::filesystem;
using testing::MakeRecord;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

class ExchangeTest : public ::testing::Test {
 protected:
  fs::path Home() const { return root_.path() / "home"; }
  fs::path Other() const { return root_.path() / "other"; }
  fs::path Private() const { return root_.path() / "private"; }
  void SetUp() override {
    fs::create_directories(Home());
    fs::create_directories(Other());
    fs::create_directories(Private());
  }

  TempDir root_;
};

TEST_F(ExchangeTest, ExportThenImportElsewhereReproducesTheCase) {
  CaseStore home(Home());
  home.AppendCaseText(MakeRecord("earlier"), "some earlier text\r\n");
  // Bytes after a field's first zero and the reserved bytes travel too.
  std::string raw(MakeRecord("问工作", kKindQimen, "新类别").view());
  raw[126 + 10] = 'x';
  raw[460] = 'r';
  DAray stored = home.AppendCaseText(DAray::FromBytes(raw), "原文\r\n第二行\r\n");
  const std::vector<std::string> lines = {"原文", "第二行"};
  const fs::path file = root_.path() / "case.TSD";
  ExportCaseFile(home.env(), stored, lines, file, Private());

  const std::string bytes = ReadAll(file);
  EXPECT_EQ(bytes, std::string(stored.view()) + "原文\r\n第二行\r\n");

  CaseStore other(Other());
  ImportResult r = ImportCaseFile(other, file, Private());
  ASSERT_EQ(r.outcome, ImportOutcome::kImported);
  EXPECT_EQ(r.record.text_offset(), 0);
  EXPECT_EQ(r.record.text_length(), static_cast<int32_t>(bytes.size() - kRecordSize));
  DAray expected = stored;
  expected.set_text_offset(0);
  expected.set_text_length(r.record.text_length());
  ASSERT_EQ(other.LoadAll().size(), 1u);
  EXPECT_EQ(other.LoadAll()[0], expected);
  EXPECT_EQ(other.ReadText(r.record), "原文\r\n第二行\r\n");
  EXPECT_EQ(r.record.kind(), kKindQimen);
  // Each operation removed its own temporary files.
  EXPECT_TRUE(fs::is_empty(Private()));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 4);
}

// Temporary files of the same name made by another process at the same time
// are neither used nor touched.
TEST_F(ExchangeTest, TemporaryFilesOfOthersAreLeftAlone) {
  for (const char* name : {"TsTemp.DAT", "Vantel.DAT", "yiexport.dat"})
    WriteAll(Private() / name, "another's");
  const fs::path file = root_.path() / "c.TSD";
  ExportCaseFile(PosixEnv(), MakeRecord("mine"), {"my line"}, file, Private());
  CaseStore store(Home());
  ASSERT_EQ(ImportCaseFile(store, file, Private()).outcome, ImportOutcome::kImported);
  EXPECT_EQ(store.ReadText(store.LoadAll()[0]), "my line\r\n");
  for (const char* name : {"TsTemp.DAT", "Vantel.DAT", "yiexport.dat"})
    EXPECT_EQ(ReadAll(Private() / name), "another's");
  EXPECT_EQ(std::distance(fs::directory_iterator(Private()), fs::directory_iterator()), 3);
}

// What a killed import or export left behind goes at the next one; the files
// of processes that still run, and any other name, stay.
TEST_F(ExchangeTest, TemporaryFilesOfKilledProcessesAreRemoved) {
  const pid_t gone = ::fork();
  if (gone == 0) _exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
  const std::vector<std::string> stale = {"TsTemp." + dead + "-1-0badcafe.DAT",
                                          "yiexport." + dead + "-12-00ff00ff.dat"};
  const std::vector<std::string> kept = {
      "TsTemp." + alive + "-1-0badcafe.DAT",  // a process that runs
      "TsTemp.DAT",
      "other." + dead + "-1-0badcafe.DAT",   // not a name of the exchange
      "TsTemp." + dead + "-1-0badcafe.TXT",  // another extension
      "TsTemp." + dead + "-x-0badcafe.DAT",  // not a unique part
  };
  for (const std::string& n : stale) WriteAll(Private() / n, "left");
  for (const std::string& n : kept) WriteAll(Private() / n, "kept");
  const fs::path file = root_.path() / "c.TSD";
  ExportCaseFile(PosixEnv(), MakeRecord("mine"), {"my line"}, file, Private());
  for (const std::string& n : stale) EXPECT_FALSE(fs::exists(Private() / n)) << n;
  for (const std::string& n : kept) EXPECT_EQ(ReadAll(Private() / n), "kept") << n;

  WriteAll(Private() / stale[0], "left");
  CaseStore store(Home());
  ASSERT_EQ(ImportCaseFile(store, file, Private()).outcome, ImportOutcome::kImported);
  EXPECT_FALSE(fs::exists(Private() / stale[0]));
  EXPECT_EQ(std::distance(fs::directory_iterator(Private()), fs::directory_iterator()),
            static_cast<long>(kept.size()));
}

// A pipe without a writer would block the open for ever; a socket or device
// cannot be read as a file either. They are refused before any open.
TEST_F(ExchangeTest, APipeIsRefusedWithoutWaiting) {
  const fs::path fifo = root_.path() / "pipe.TSD";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CaseStore store(Home());
  EXPECT_EQ(ImportCaseFile(store, fifo, Private()).outcome, ImportOutcome::kNotAFile);
  EXPECT_EQ(ImportCaseFile(store, "/dev/zero", Private()).outcome, ImportOutcome::kNotAFile);
  EXPECT_FALSE(fs::exists(Home() / "Vantel.IDX"));
  // Nor does the file layer wait on one.
  EXPECT_THROW(PosixEnv().OpenForRead(fifo), kelvari::IoError);
  EXPECT_THROW(PosixEnv().OpenForWrite(fifo), kelvari::IoError);
}

TEST_F(ExchangeTest, ImportingTheSameFileTwiceGivesTwoCases) {
  const fs::path file = root_.path() / "x.tsd";
  WriteAll(file, std::string(MakeRecord("twice").view()) + "abc\r\n");
  CaseStore store(Home());
  EXPECT_EQ(ImportCaseFile(store, file, Private()).outcome, ImportOutcome::kImported);
  ImportResult second = ImportCaseFile(store, file, Private());
  EXPECT_EQ(second.outcome, ImportOutcome::kImported);
  EXPECT_EQ(second.record.text_offset(), 5);
  ASSERT_EQ(store.LoadAll().size(), 2u);
  EXPECT_EQ(ReadAll(Home() / "Vantel.DAT"), "abc\r\nabc\r\n");
}

TEST_F(ExchangeTest, FilesThatAreNoCaseFilesStoreNothing) {
  const std::string record(MakeRecord("x").view());
  std::string untagged = record;
  untagged[0] = 'v';
  const struct {
    const char* name;
    std::string bytes;
    ImportOutcome want;
  } kCases[] = {
      {"wrong tag", untagged + "text", ImportOutcome::kFormatError},
      {"tag but shorter than a record", record.substr(0, 467), ImportOutcome::kFormatError},
      {"six bytes", "Vantel", ImportOutcome::kFormatError},
      {"empty", "", ImportOutcome::kFormatError},
      {"exactly one record", record, ImportOutcome::kImported},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    const fs::path file = dir.path() / "in.TSD";
    WriteAll(file, c.bytes);
    CaseStore store(dir.path() / "store");
    fs::create_directories(store.dir());
    ImportResult r = ImportCaseFile(store, file, dir.path());
    EXPECT_EQ(r.outcome, c.want) << c.name;
    if (c.want == ImportOutcome::kImported) {
      ASSERT_EQ(store.LoadAll().size(), 1u) << c.name;
      EXPECT_EQ(r.record.text_length(), 0) << c.name;
      EXPECT_EQ(fs::file_size(store.dir() / "Vantel.DAT"), 0u) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(store.dir() / "Vantel.IDX")) << c.name;
    }
  }
}

TEST_F(ExchangeTest, AFileThatCannotBeOpenedDoesNothing) {
  CaseStore store(Home());
  EXPECT_EQ(ImportCaseFile(store, root_.path() / "missing.TSD", Private()).outcome,
            ImportOutcome::kNotOpened);
  EXPECT_EQ(ImportCaseFile(store, Other(), Private()).outcome, ImportOutcome::kNotOpened);
  EXPECT_FALSE(fs::exists(Home() / "Vantel.IDX"));
}

TEST_F(ExchangeTest, ExportReplacesAnExistingFile) {
  const fs::path file = root_.path() / "out.TSD";
  WriteAll(file, std::string(10000, 'o'));
  DAray r = MakeRecord("x");
  ExportCaseFile(PosixEnv(), r, {}, file, Private());
  EXPECT_EQ(ReadAll(file), std::string(r.view()));
  EXPECT_FALSE(fs::exists(root_.path() / "out.TSD~"));
}

TEST_F(ExchangeTest, ExportIntoAMissingDirectoryFailsAndLeavesNothing) {
  EXPECT_THROW(
      ExportCaseFile(PosixEnv(), MakeRecord("x"), {"a"}, root_.path() / "no" / "x.TSD", Private()),
      kelvari::IoError);
}

}  // namespace
}  // namespace kelvari::store
