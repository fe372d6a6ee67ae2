/*
 * Keeps the numbers in one zero-initialised heap block of capacity_ slots, of which the first
 * count_ are in use. Add appends, moving everything into a block kDelta slots larger when full;
 * Get, Put and Delete call CheckIndex first, so a bad index throws before any change. Sort hands
 * the used range to an in-place quicksort.
 */
#include "functions/int_list.h"

#include <algorithm>
#include <utility>

namespace korva {

TIntList::TIntList() : items_(new int32_t[kDelta]()), capacity_(kDelta) {}

TIntList::TIntList(const TIntList& other)
    : items_(new int32_t[other.capacity_]()), capacity_(other.capacity_), count_(other.count_) {
  std::copy_n(other.items_.get(), count_, items_.get());
}

TIntList& TIntList::operator=(const TIntList& other) {
  if (this != &other) {
    // The copy is built before *this is touched, so a failed allocation leaves this list as it
    // was.
    TIntList copy(other);
    *this = std::move(copy);
  }
  return *this;
}

int32_t TIntList::IndexOf(int32_t value) const {
  for (int32_t i = 0; i < count_; ++i)
    if (items_[i] == value) return i;
  return -1;
}

int32_t TIntList::Add(int32_t value) {
  if (count_ == capacity_) {
    // Example: with 1000 of 1000 slots used, this makes 2000 slots, copies the 1000 and leaves the
    // rest zero.
    std::unique_ptr<int32_t[]> grown(new int32_t[capacity_ + kDelta]());
    std::copy_n(items_.get(), count_, grown.get());
    items_ = std::move(grown);
    capacity_ += kDelta;
  }
  items_[count_++] = value;
  return 0;
}

void TIntList::CheckIndex(int32_t index) const {
  if (index < 0 || index >= count_) throw EIntArrError();
}

int32_t TIntList::Get(int32_t index) const {
  CheckIndex(index);
  return items_[index];
}

void TIntList::Put(int32_t index, int32_t value) {
  CheckIndex(index);
  items_[index] = value;
}

void TIntList::Delete(int32_t index) {
  CheckIndex(index);
  // The old last slot keeps its value but now lies beyond count_.
  std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
  --count_;
}

void TIntList::Clear() {
  std::fill_n(items_.get(), capacity_, 0);
  count_ = 0;
}

void TIntList::Sort(int direction) {
  if (count_ > 0) QuickSort(0, count_ - 1, direction == 1);
}

// Recursion goes into the left part only; the right part is the loop, which
// keeps the depth down on already sorted input.
void TIntList::QuickSort(int32_t lo, int32_t hi, bool ascending) {
  int32_t* a = items_.get();
  do {
    int32_t i = lo;
    int32_t j = hi;
    // Middle pivot: lo 0, hi 9 gives a[4].
    const int32_t pivot = a[lo + (hi - lo) / 2];
    do {
      if (ascending) {
        while (a[i] < pivot) ++i;
        while (a[j] > pivot) --j;
      } else {
        while (a[i] > pivot) ++i;
        while (a[j] < pivot) --j;
      }
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j > lo) QuickSort(lo, j, ascending);
    lo = i;
  } while (lo < hi);
}

}  // namespace korva
