#include "store/undo_journal.h"

#include <gtest/gtest.h>

#include "support/mem_env.h"

namespace kelvari::store {
namespace {
using kelvari::testing::MemEnv;

const std::filesystem::path kJournal = "/s/Vantel.JNL";
const std::filesystem::path kIndex = "/s/Vantel.IDX";
const std::filesystem::path kContent = "/s/Vantel.DAT";

// A journal over both files holding every form of section: bytes of each
// file and fields (the 4 bytes at 3, 13 and 23 of the index, 10 apart).
std::string JournalOver(MemEnv& env, const UndoSizes& sizes) {
  auto out = env.OpenForWrite(kJournal);
  auto idx = env.OpenForRead(kIndex);
  auto dat = env.OpenForRead(kContent);
  UndoJournalWriter w(*out, sizes);
  w.AddBytes(JournalFile::kIndex, 0, 2);
  w.AddFields(JournalFile::kIndex, 3, 10, 3);
  w.AddBytes(JournalFile::kContent, 5, 7);
  const uint64_t at = w.Write(*idx, *dat).back();
  const std::string journal = *env.Contents(kJournal);
  // Where the operation finds the old bytes it moves.
  EXPECT_EQ(journal.substr(static_cast<size_t>(at), 7), env.Contents(kContent)->substr(5, 7));
  return journal;
}

// Whatever the operation wrote over the journalled ranges and whatever sizes
// it left, the undo brings back the old bytes and sizes; the bytes outside the
// ranges are the operation's own (it wrote none there).
TEST(UndoJournalTest, PutsBackTheOldBytesAndSizes) {
  const std::string old_index = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 bytes
  const std::string old_content = "0123456789ab";                  // the last 7 bytes journalled
  struct Case {
    const char* name;
    std::string index_now;
    std::string content_now;
  };
  const Case kCases[] = {
      {"nothing written yet", old_index, old_content},
      {"every range written, content grown", "xxCxxxGHIJKLxxxxQRSTUVWxxxx0123",
       "01234XXXXXXXXXXXXXXXXX"},
      {"content cut back over journalled bytes", "xxCxxxGHIJKLxxxxQRSTUVWxxxx012", "01234"},
  };
  for (const Case& c : kCases) {
    MemEnv env;
    env.Put(kIndex, old_index);
    env.Put(kContent, old_content);
    // The sizes after are the ones the operation left.
    const UndoSizes sizes{30, 12, static_cast<int64_t>(c.index_now.size()),
                          static_cast<int64_t>(c.content_now.size())};
    JournalOver(env, sizes);
    env.Put(kIndex, c.index_now);
    env.Put(kContent, c.content_now);
    auto journal = env.OpenForRead(kJournal);
    ASSERT_EQ(VerifyUndoJournal(*journal), sizes) << c.name;
    auto idx = env.OpenForWrite(kIndex);
    auto dat = env.OpenForWrite(kContent);
    ApplyUndoJournal(*journal, *idx, *dat);
    // Outside the ranges the bytes are what the operation left (zero bytes
    // where it cut the file and the old size brings them back).
    std::string expected_index = c.index_now;
    expected_index.resize(old_index.size(), '\0');
    for (auto [from, count] : {std::pair<size_t, size_t>{0, 2}, {3, 4}, {13, 4}, {23, 4}}) {
      expected_index.replace(from, count, old_index.substr(from, count));
    }
    EXPECT_EQ(*env.Contents(kIndex), expected_index) << c.name;
    EXPECT_EQ(*env.Contents(kContent), old_content) << c.name;
  }
}

// Whatever a torn, stale or damaged journal holds is no journal at all.
TEST(UndoJournalTest, ATornOrDamagedJournalIsNone) {
  MemEnv env;
  env.Put(kIndex, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  env.Put(kContent, "0123456789ab");
  const std::string good = JournalOver(env, {30, 12, 30, 12});
  auto verify = [&env](const std::string& bytes) {
    env.Put(kJournal, bytes);
    return VerifyUndoJournal(*env.OpenForRead(kJournal));
  };
  ASSERT_TRUE(verify(good));
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(verify(good.substr(0, cut))) << "cut at " << cut;
  for (size_t at = 0; at < good.size(); ++at) {
    std::string flipped = good;
    flipped[at] ^= 0x40;
    EXPECT_FALSE(verify(flipped)) << "byte " << at;
  }
  EXPECT_FALSE(verify(good + std::string(16, '\0')));
  EXPECT_FALSE(verify(std::string(good.size(), '\0')));
}

TEST(UndoJournalTest, TheChecksumDoesNotDependOnHowTheBytesComeIn) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 37);
  UndoChecksum whole;
  whole.Add(bytes);
  for (size_t piece : {1u, 3u, 8u, 13u, 999u}) {
    UndoChecksum pieces;
    for (size_t at = 0; at < bytes.size(); at += piece)
      pieces.Add(std::string_view(bytes).substr(at, piece));
    EXPECT_EQ(pieces.Value(), whole.Value()) << piece;
  }
  UndoChecksum shorter;
  shorter.Add(std::string_view(bytes).substr(0, 999));
  EXPECT_NE(shorter.Value(), whole.Value());
}

}  // namespace
}  // namespace kelvari::store
