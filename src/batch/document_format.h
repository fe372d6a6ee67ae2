// The document formats a run's output can be saved in. The server writes
// RTF; the others are made from it by a DocumentConverter. The table's order
// is the order of the save dialog's filters, RTF first, the spreadsheets
// last. Spreadsheets hold the tables of a document, so only outputs that
// are tables (tables and statistics) offer them; a list has none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

enum class DocumentFormat { kRtf, kPdf, kOdt, kDocx, kHtml, kOds, kXlsx, kCsv };

struct DocumentFormatInfo {
  DocumentFormat format;
  const char* extension;     // without the dot, lower case
  const char* description;   // the save dialog's filter text
  const char* officeFilter;  // LibreOffice's --convert-to argument; empty for RTF
  bool spreadsheet = false;  // made by the spreadsheet from the document's tables
};

// Every format, RTF first, the spreadsheets last.
const std::vector<DocumentFormatInfo>& DocumentFormats();
const DocumentFormatInfo& InfoOf(DocumentFormat format);
bool IsSpreadsheet(DocumentFormat format);

// The format named by the file name's extension (compared without regard to
// case), spreadsheets included; nullopt when the name has no extension or
// one of no format here.
std::optional<DocumentFormat> FormatOfFileName(std::string_view path);

// ".ext, .ext, ..." of the formats an output offers, for messages about an
// extension of no format.
std::string FormatExtensionList(bool withSpreadsheets = false);

// The save dialog's filter text: "description|*.ext" pairs joined by "|",
// the spreadsheets' only `withSpreadsheets`.
std::string DocumentFilter(bool withSpreadsheets = false);

struct DocumentTarget {
  std::string path;
  DocumentFormat format = DocumentFormat::kRtf;
};

// What the save dialog's answer means: a file name ending in a format's
// extension is saved in that format, whatever filter was chosen; any other
// name is saved in the format of the chosen filter (0-based in the filter
// of DocumentFilter(withSpreadsheets), out of range is RTF) and gets its
// extension appended, so that the file says what it holds. A spreadsheet's
// extension is that format even without `withSpreadsheets`: the caller
// refuses it.
DocumentTarget ResolveDocumentTarget(const std::string& chosenPath, int filterIndex,
                                     bool withSpreadsheets = false);

}  // namespace korva
