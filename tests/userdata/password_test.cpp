#include "userdata/password.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "refdata/refdata_testutil.h"
#include "userdata/settings.h"

namespace kelvari::userdata {
namespace {

TEST(Password, DigestIsSaltedAndVerifies) {
  auto a = DigestPassword("secret8");
  auto b = DigestPassword("secret8");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);  // a fresh salt every time
  EXPECT_TRUE(a->starts_with("$argon2id$"));
  EXPECT_EQ(a->find("secret8"), std::string::npos);
  for (char c : *a) EXPECT_TRUE(c > 0x20 && c < 0x7F) << "printable";
  EXPECT_TRUE(PasswordMatches(*a, "secret8"));
  EXPECT_TRUE(PasswordMatches(*b, "secret8"));
  EXPECT_FALSE(PasswordMatches(*a, "secret9"));
  EXPECT_FALSE(PasswordMatches(*a, "secret"));
  EXPECT_FALSE(PasswordMatches(*a, ""));  // a cancelled dialog
  // Code page 936 bytes of the typed text.
  auto c = DigestPassword("密码");
  ASSERT_TRUE(c);
  EXPECT_TRUE(PasswordMatches(*c, "密码"));
}

// The digest names its own cost; guessing from a stolen settings file must
// stay expensive: at least 64 MiB of memory and two passes a guess.
TEST(Password, DigestIsCostlyToGuess) {
  auto d = DigestPassword("secret8");
  ASSERT_TRUE(d);
  unsigned long memory_kib = 0, passes = 0;
  ASSERT_EQ(std::sscanf(d->c_str(), "$argon2id$v=%*u$m=%lu,t=%lu,", &memory_kib, &passes), 2) << *d;
  EXPECT_GE(memory_kib, 64ul * 1024);
  EXPECT_GE(passes, 2ul);
}

TEST(Password, EmptyMeansNone) {
  EXPECT_EQ(DigestPassword(""), "");
  EXPECT_TRUE(PasswordMatches("", ""));
  EXPECT_FALSE(PasswordMatches("", "x"));
  // A value that is no digest (hand-edited, or the clear text of a password)
  // lets nothing in.
  EXPECT_FALSE(PasswordMatches("secret8", "secret8"));
  EXPECT_FALSE(PasswordMatches("$argon2id$garbage", "x"));
  EXPECT_FALSE(PasswordMatches(std::string(300, '$'), "x"));
}

class PasswordFileTest : public refdata::testing::ProgramDirTest {};

TEST_F(PasswordFileTest, SetCheckAndClear) {
  IniProfile win = SystemProfile(dir_);
  EXPECT_FALSE(IsPasswordSet(win));
  EXPECT_EQ(ReadStoredPassword(win), "");
  ASSERT_TRUE(SetPassword(win, "abc"));
  EXPECT_TRUE(IsPasswordSet(win));
  const std::string stored = ReadStoredPassword(win);
  EXPECT_TRUE(PasswordMatches(stored, "abc"));
  const std::string file = Read("WIN.INI");
  EXPECT_TRUE(file.starts_with("[TESSLYPWD]\r\nPassWord=$argon2id$"));
  EXPECT_EQ(file.find("abc"), std::string::npos);
  ASSERT_TRUE(SetPassword(win, ""));  // an empty new password removes it
  EXPECT_FALSE(IsPasswordSet(win));
  ASSERT_TRUE(SetPassword(win, "x"));
  ClearPassword(win);
  EXPECT_FALSE(IsPasswordSet(win));
  EXPECT_EQ(Read("WIN.INI"), "[TESSLYPWD]\r\nPassWord=\r\n");
}

}  // namespace
}  // namespace kelvari::userdata

namespace kelvari::userdata {
namespace {

TEST_F(PasswordFileTest, NewPasswordMustBeRepeated) {
  IniProfile win = SystemProfile(dir_);
  EXPECT_FALSE(ConfirmNewPassword(win, "abc", "abd"));
  EXPECT_FALSE(Exists("WIN.INI"));  // nothing written
  auto value = ConfirmNewPassword(win, "abc", "abc");
  ASSERT_TRUE(value);
  EXPECT_EQ(ReadStoredPassword(win), *value);
  EXPECT_TRUE(PasswordMatches(*value, "abc"));
  EXPECT_FALSE(ConfirmNewPassword(win, "", "abc"));
  EXPECT_EQ(ReadStoredPassword(win), *value);
  EXPECT_EQ(ConfirmNewPassword(win, "", ""), "");
  EXPECT_FALSE(IsPasswordSet(win));
}

}  // namespace
}  // namespace kelvari::userdata
