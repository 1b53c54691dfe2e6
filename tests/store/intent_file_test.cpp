#include "store/intent_file.h"

#include <gtest/gtest.h>

namespace kelvari::store {
namespace {

TEST(IntentFileTest, RoundTrip) {
  const Intent kCases[] = {
      {IntentKind::kAppend, -1, -1, 468, 10},
      {IntentKind::kRewrite, 468000, 100000000, 467532, 99999000},
      {IntentKind::kAppend, 0, 0, 468, 0x7FFFFFFF},
  };
  for (const Intent& i : kCases) {
    std::string bytes = EncodeIntent(i);
    EXPECT_EQ(bytes.size(), kIntentSize);
    EXPECT_EQ(DecodeIntent(bytes), i);
  }
}

// Whatever a torn or damaged write of the intent leaves is recognised as
// no intent at all.
TEST(IntentFileTest, TornOrDamagedIntentIsNone) {
  const std::string good = EncodeIntent({IntentKind::kRewrite, 936, 50, 468, 20});
  std::string flipped = good;
  flipped[20] ^= 1;
  std::string bad_kind = good;
  bad_kind[4] = 9;
  const std::string kCases[] = {
      "", good.substr(0, 47), good + "x", std::string(48, '\0'), flipped, bad_kind,
  };
  for (const std::string& c : kCases) EXPECT_FALSE(DecodeIntent(c)) << c.size();
}

}  // namespace
}  // namespace kelvari::store
