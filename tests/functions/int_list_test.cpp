/*
 * Tests TIntList, a growable list of 32-bit integers: its capacity steps, bounds checks that throw
 * EIntArrError and leave the list unchanged, and sorting in either direction.
 */
#include <gtest/gtest.h>

#include "functions/int_list.h"

namespace korva {
namespace {

TEST(TIntList, GrowsByDeltaAndKeepsCapacityOnClear) {
  TIntList list;
  EXPECT_EQ(list.Capacity(), 1000);
  for (int i = 0; i < 1000; ++i) list.Add(i);
  EXPECT_EQ(list.Capacity(), 1000);
  list.Add(1000);
  // The 1001st item grows the capacity by one step of 1000.
  EXPECT_EQ(list.Capacity(), 2000);
  EXPECT_EQ(list.Get(1000), 1000);
  EXPECT_EQ(list.Get(999), 999);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clear resets the count but keeps the allocation.
  EXPECT_EQ(list.Capacity(), 2000);
}

TEST(TIntList, BoundsAreCheckedAndNothingChanges) {
  TIntList list;
  EXPECT_EQ(list.IndexOf(5), -1);
  EXPECT_THROW(list.Get(0), EIntArrError);
  list.Add(7);
  list.Add(8);
  for (int bad : {-1, 2}) {
    // Both -1 and the count itself lie outside 0..Count-1.
    EXPECT_THROW(list.Get(bad), EIntArrError);
    EXPECT_THROW(list.Put(bad, 1), EIntArrError);
    EXPECT_THROW(list.Delete(bad), EIntArrError);
  }
  try {
    list.Get(2);
  } catch (const EIntArrError& e) {
    EXPECT_STREQ(e.what(), "Item out of bounds");
  }
  EXPECT_EQ(list.Count(), 2);
  list.Put(1, 9);
  // Deleting index 0 shifts the rest down, so the 9 put at index 1 is now at index 0.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0), 9);
  EXPECT_EQ(list.IndexOf(9), 0);
}

TEST(TIntList, SortsBothWays) {
  struct Case {
    std::vector<int32_t> in;
    int direction;
    std::vector<int32_t> out;
  };
  const Case cases[] = {
      {{3, 1, 2}, 0, {3, 2, 1}},
      {{3, 1, 2}, 1, {1, 2, 3}},
      {{5, -1, 5, 0, INT32_MIN, INT32_MAX, 5}, 1, {INT32_MIN, -1, 0, 5, 5, 5, INT32_MAX}},
      {{}, 1, {}},
  };
  for (const Case& c : cases) {
    TIntList list;
    for (int32_t v : c.in) list.Add(v);
    // Direction 0 sorts descending and 1 ascending; the extreme values and the repeated 5s check
    // the ordering at both ends of the range.
    list.Sort(c.direction);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < list.Count(); ++i) got.push_back(list[i]);
    EXPECT_EQ(got, c.out);
  }
}

TEST(TIntList, SortsLargeSortedAndReversedRuns) {
  TIntList list;
  // A fully reversed run of 5000 is sorted both ways.
  for (int i = 0; i < 5000; ++i) list.Add(5000 - i);
  list.Sort(1);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(list[i], i + 1);
  list.Sort(0);
  EXPECT_EQ(list[0], 5000);
  EXPECT_EQ(list[4999], 1);
}

}  // namespace
}  // namespace korva
