#include "functions/keyboard_layout.h"

#include "functions/uf_helpers.h"

namespace korva {
namespace {

// The keys in the same order on both layouts: the letter rows with their
// punctuation, lower case, then the same keys with Shift.
constexpr char32_t kLatin[] =
    U"`qwertyuiop[]asdfghjkl;'zxcvbnm,./"
    U"~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?";
constexpr char32_t kCyrillic[] =
    U"ёйцукенгшщзхъфывапролджэячсмитьбю."
    U"ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,";
static_assert(sizeof(kLatin) == sizeof(kCyrillic));

constexpr size_t kKeys = sizeof(kLatin) / sizeof(kLatin[0]) - 1;

int KeyOf(const char32_t* layout, char32_t c) {
  for (size_t i = 0; i < kKeys; ++i)
    if (layout[i] == c) return static_cast<int>(i);
  return -1;
}

bool IsCyrillicLetter(char32_t c) {
  return (c >= U'А' && c <= U'я') || c == U'ё' || c == U'Ё';
}

bool IsLatinLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

}  // namespace

std::string OtherKeyboardLayout(std::string_view text) {
  std::vector<char32_t> chars = uf::Chars(text);
  // Punctuation sits on different keys in the two layouts, so the text's
  // letters decide which layout it was typed in.
  int cyrillic = 0;
  int latin = 0;
  for (char32_t c : chars) {
    cyrillic += IsCyrillicLetter(c);
    latin += IsLatinLetter(c);
  }
  const char32_t* from = cyrillic > latin ? kCyrillic : kLatin;
  const char32_t* to = cyrillic > latin ? kLatin : kCyrillic;
  for (char32_t& c : chars) {
    int key = KeyOf(from, c);
    if (key >= 0) c = to[key];
  }
  return uf::FromChars(chars);
}

}  // namespace korva
