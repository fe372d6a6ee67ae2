// The document formats a run's output can be saved in. The server writes
// RTF; the others are made from it by a DocumentConverter. The table's order
// is the order of the save dialog's filters, RTF first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

enum class DocumentFormat { kRtf, kPdf, kOdt, kDocx, kHtml };

struct DocumentFormatInfo {
  DocumentFormat format;
  const char* extension;     // without the dot, lower case
  const char* description;   // the save dialog's filter text
  const char* officeFilter;  // LibreOffice's --convert-to argument; empty for RTF
};

// Every format, RTF first.
const std::vector<DocumentFormatInfo>& DocumentFormats();
const DocumentFormatInfo& InfoOf(DocumentFormat format);

// The format named by the file name's extension (compared without regard to
// case); nullopt when the name has no extension or one of no format here.
std::optional<DocumentFormat> FormatOfFileName(std::string_view path);

// "ext, ext, ..." of every format, for messages about an unknown extension.
std::string FormatExtensionList();

// The save dialog's filter text: "description|*.ext" pairs joined by "|".
std::string DocumentFilter();

struct DocumentTarget {
  std::string path;
  DocumentFormat format = DocumentFormat::kRtf;
};

// What the save dialog's answer means: a file name ending in a format's
// extension is saved in that format, whatever filter was chosen; any other
// name is saved in the format of the chosen filter (0-based, out of range
// is RTF) and gets its extension appended, so that the file says what it
// holds.
DocumentTarget ResolveDocumentTarget(const std::string& chosenPath, int filterIndex);

}  // namespace korva
