// Plain text written as the RTF document a rich-text edit control saves:
// a header with a font and a colour table, one "\par" per line break, and
// the characters "\", "{" and "}" escaped with a backslash. Characters
// outside ASCII are written as "\uN?" so that no code page is involved.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// `utf8Text` lines are separated by CR LF (a lone LF counts too).
std::string RichEditRtf(std::string_view utf8Text, std::string_view fontName = "Arial");

}  // namespace korva
