// The two keyboard layouts of the workstation's users, Latin QWERTY and
// Cyrillic ЙЦУКЕН, key for key: text typed with the wrong layout turned on
// reads as what the same keys type in the other one. The worksheet editors
// convert typed text with it; the dictionary look-up of the other layout
// belongs to the same table.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Text typed in one layout as the same keys type it in the other (UTF-8 in
// and out). The layout it was typed in is the one of most of its letters
// (Latin when there are as many Cyrillic ones, or none); characters on no
// key of that layout (digits, blanks, other scripts) stay.
std::string OtherKeyboardLayout(std::string_view text);

}  // namespace korva
