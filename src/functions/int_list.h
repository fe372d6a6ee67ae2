// TIntList: a growable list of signed 32-bit integers with bounds-checked
// access and an in-place quicksort. The holdings statements collect and sort
// issue numbers in it; the dictionary windows keep term positions in it.
//
// Growth is linear, 1000 elements at a time: the lists hold at most a few
// thousand numbers, and the capacity is observable (Clear keeps it).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace korva {

// Raised for an index outside 0 .. Count() - 1; the list is left unchanged.
class EIntArrError : public std::out_of_range {
 public:
  EIntArrError() : std::out_of_range("Item out of bounds") {}
};

class TIntList {
 public:
  static constexpr int32_t kDelta = 1000;

  TIntList();
  TIntList(const TIntList& other);
  TIntList& operator=(const TIntList& other);
  TIntList(TIntList&&) noexcept = default;
  TIntList& operator=(TIntList&&) noexcept = default;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Delta() const { return kDelta; }

  // The index of the first element equal to value, or -1.
  int32_t IndexOf(int32_t value) const;
  // Appends value; always returns 0.
  int32_t Add(int32_t value);
  int32_t Get(int32_t index) const;
  void Put(int32_t index, int32_t value);
  void Delete(int32_t index);
  // Zeroes the whole block and empties the list; the capacity is kept.
  void Clear();
  // direction 1: ascending, 0: descending. Not stable.
  void Sort(int direction);

  int32_t operator[](int32_t index) const { return Get(index); }

 private:
  void CheckIndex(int32_t index) const;
  void QuickSort(int32_t lo, int32_t hi, bool ascending);

  std::unique_ptr<int32_t[]> items_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

}  // namespace korva
