// The cells of a document's tables as a spreadsheet should read them. The
// spreadsheet's HTML import guesses a cell's type by the desktop's locale:
// "66.3" is a number under one and text under another, "004" loses its
// zeros, "1-2" becomes a date. The document's HTML is therefore marked
// before the import, with the HTML attributes that import honours: a cell
// that holds a number gets that number as its value, every other cell is
// text. The figures themselves are the document's; nothing is computed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korva {

// The value of a cell's text when it is a number as the documents write
// counts, sums and shares ("5200", "-3", "66.3", "12,5"), with "." as its
// decimal point; nullopt for anything else. A number written with a
// leading zero ("004", "02") is a code, not a number.
std::optional<std::string> CellNumber(std::string_view text);

// `html` with every table cell marked: the first cell of a row (the row's
// caption) and every cell that is no number as text, the other cells that
// hold a number with their value. Empty cells stay as they are.
std::string MarkSpreadsheetCells(std::string_view html);

}  // namespace korva
