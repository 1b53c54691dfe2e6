#include "viewer/segmented_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kelvari::viewer {
namespace {

TEST(SegmentedList, KeepsOrderAcrossSegmentsAndRefusesWhenTheFourthIsFull) {
  SegmentedList<int> list(3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(list.Add(i * 10), i);
  EXPECT_EQ(list.Count(), 12);
  EXPECT_EQ(list.SegmentsInUse(), 4);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(*list.Get(i), i * 10) << i;

  try {
    list.Add(999);
    FAIL() << "a full list took an entry";
  } catch (const SegmentedListFullError& e) {
    EXPECT_STREQ(e.what(), "Out of Memory at line 12");
  }
  EXPECT_EQ(list.Count(), 12);
}

TEST(SegmentedList, IndexRules) {
  SegmentedList<std::string> list(2);
  EXPECT_EQ(list.Get(0), nullptr);  // empty
  EXPECT_THROW(list.Delete(0), std::out_of_range);
  list.Add("a");
  list.Add("b");
  list.Add("c");
  EXPECT_EQ(list.Get(-1), nullptr);
  try {
    list.Get(3);
    FAIL() << "Get(Count) returned";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "TBigList Index out of bounds");
  }
  EXPECT_THROW(list.Delete(3), std::out_of_range);
  EXPECT_EQ(list.Count(), 3);
}

TEST(SegmentedList, DeleteAcrossSegmentsThenPackAndClear) {
  SegmentedList<int> list(4);
  for (int i = 0; i < 14; ++i) list.Add(i);  // segments 4 + 4 + 4 + 2
  list.Delete(1);                            // from the first segment
  list.Delete(5);                            // 6, in the second
  list.Delete(2, 6);                         // 3 4 5 7 8 9, across segments
  const int expect[] = {0, 2, 10, 11, 12, 13};
  ASSERT_EQ(list.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(*list.Get(i), expect[i]) << i;

  // Later entries still land after the earlier ones, whatever segment holds them.
  list.Add(14);
  EXPECT_EQ(*list.Get(6), 14);

  list.Pack();
  EXPECT_EQ(list.SegmentsInUse(), 2);
  EXPECT_LE(list.Capacity(), 8u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(*list.Get(i), expect[i]) << i;
  EXPECT_EQ(*list.Get(6), 14);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.SegmentsInUse(), 1);
  // After a clear all four segments are available again.
  for (int i = 0; i < 16; ++i) list.Add(i);
  EXPECT_THROW(list.Add(16), SegmentedListFullError);
}

}  // namespace
}  // namespace kelvari::viewer
