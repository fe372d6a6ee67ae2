// Searching short texts for a few byte values eight bytes at a time, in a
// 64-bit word: field texts and answer lines are too short for memchr to pay
// for its call, and a set of two or three bytes is one test per word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korva::word_search {

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;

inline uint64_t LoadWord(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of each zero byte of `x`, exactly (no carry between bytes).
inline uint64_t ZeroBytes(uint64_t x) {
  return ~(((x & kLows) + kLows) | x | kLows);
}

// The high bit of each byte of `word` equal to `byte`.
inline uint64_t BytesEqual(uint64_t word, unsigned char byte) {
  return ZeroBytes(word ^ (kOnes * byte));
}

// The index of the first marked byte in a word of ZeroBytes marks.
inline size_t FirstMarked(uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<size_t>(std::countr_zero(marks)) / 8;
  else
    return static_cast<size_t>(std::countl_zero(marks)) / 8;
}

// The first byte from `from` on that `marks` (word -> ZeroBytes marks)
// marks; `is` is the same test for one byte. npos when there is none.
template <typename Marks, typename Is>
size_t FindFirst(std::string_view text, size_t from, Marks marks, Is is) {
  const size_t size = text.size();
  size_t i = from;
  for (; i + 8 <= size; i += 8)
    if (const uint64_t m = marks(LoadWord(text.data() + i))) return i + FirstMarked(m);
  if (i >= size) return std::string_view::npos;
  if constexpr (std::endian::native == std::endian::little) {
    if (size >= 8) {
      // The rest is the end of the last word: the bytes before it, searched
      // already, are masked off.
      const size_t last = size - 8;
      const uint64_t m = marks(LoadWord(text.data() + last)) & (~uint64_t{0} << (8 * (i - last)));
      return m != 0 ? last + FirstMarked(m) : std::string_view::npos;
    }
  }
  for (; i < size; ++i)
    if (is(static_cast<unsigned char>(text[i]))) return i;
  return std::string_view::npos;
}

}  // namespace korva::word_search
