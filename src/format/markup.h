// The bracket tags a format writes into an RTF or HTML document ("[[b]]",
// "[[c2]]", "[[5]]" ...) and the clean-up steps functions may request.
#pragma once

#include <string>

#include "format/engine.h"
#include "format/record.h"

namespace korva {

// Converts emphasis, colour and size tags, then record references, in the
// text after the mark "&&&&&" (or the whole text). A text that is neither an
// RTF ("{" or "\") nor an HTML ("</>") document is left alone.
void ConvertMarkup(std::string& text, const TDbRecord& record);

// Runs the requested clean-up steps in their fixed order.
void ApplyPostProcessing(std::string& text, const PostProcessRequests& requests);

// The steps themselves, on a whole text.
std::string RemoveRtfMarkup(std::string_view text);
std::string TidyPunctuation(std::string_view text);
std::string RemoveBracketMarkers(std::string_view text);

}  // namespace korva
