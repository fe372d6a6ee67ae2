// A format read from a server text file (a table description, a computed
// table's sections), as the format language and the server take it: such
// files come in UTF-8 or in the workstation code page, and a UTF-8 format
// travels marked with "!".
#pragma once

#include <string>
#include <string_view>

namespace korva {

// "@name" stays a reference to a format file; UTF-8 text gets the "!"
// mark; other text is code-page text and stays as it is.
std::string FileFormatText(std::string_view line);

// A text put into such a format (a worksheet value inside a prefix) in the
// format's own encoding: as it is for a UTF-8 format, else converted from
// UTF-8 to the code page.
std::string TextForFormat(std::string_view utf8, std::string_view formatText);

}  // namespace korva
