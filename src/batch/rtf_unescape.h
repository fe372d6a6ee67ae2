// Turns the rich-edit copy of an answer back into the answer's own RTF
// document. The answer is RTF markup that was put into the edit control as
// text, so the saved document is an outer document whose text is that
// markup with "\", "{" and "}" escaped. The escapes are overwritten in
// place with CR, which RTF readers ignore, so no byte moves; then the outer
// header is dropped where the answer carries its own "\rtf1" header, or
// else the outer colour table is emptied so that the inner one applies.
#pragma once

#include <string>
#include <string_view>

namespace korva {

std::string RtfUnescape(std::string_view savedRtf);

}  // namespace korva
