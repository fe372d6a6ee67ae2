/*
 * Describes the document formats a save can use and turns save-dialog answers into a path and
 * format. Everything is driven by one static table from DocumentFormats: the offered subset (with
 * or without spreadsheets) builds the extension list and the dialog filter, and the same subset
 * and order are used to turn a filter index back into a format. A file name's own extension takes
 * precedence over the chosen filter.
 */
#include "batch/document_format.h"

#include <QtGlobal>
#include <algorithm>
#include <cctype>

namespace korva {

// The descriptions are the save dialog's filter texts as the run core
// hands them over; the dialog shows them translated (context
// "korva::DocumentFormat").
const std::vector<DocumentFormatInfo>& DocumentFormats() {
  // Built once on first use; its order is the filter order, so moving an entry changes which
  // format a filter index picks.
  static const std::vector<DocumentFormatInfo> formats = {
      {DocumentFormat::kRtf, "rtf", QT_TRANSLATE_NOOP("korva::DocumentFormat", "File RTF"), "",
       false},
      {DocumentFormat::kPdf, "pdf", QT_TRANSLATE_NOOP("korva::DocumentFormat", "File PDF"),
       "pdf:writer_pdf_Export", false},
      {DocumentFormat::kOdt, "odt", QT_TRANSLATE_NOOP("korva::DocumentFormat", "File ODT"),
       "odt:writer8", false},
      {DocumentFormat::kDocx, "docx", QT_TRANSLATE_NOOP("korva::DocumentFormat", "File DOCX"),
       "docx:MS Word 2007 XML", false},
      {DocumentFormat::kHtml, "html", QT_TRANSLATE_NOOP("korva::DocumentFormat", "File HTML"),
       "html:HTML (StarWriter)", false},
      {DocumentFormat::kOds, "ods", QT_TRANSLATE_NOOP("korva::DocumentFormat", "File ODS"),
       "ods:calc8", true},
      {DocumentFormat::kXlsx, "xlsx", QT_TRANSLATE_NOOP("korva::DocumentFormat", "File XLSX"),
       "xlsx:Calc MS Excel 2007 XML", true},
      // Comma, double quote, UTF-8.
      {DocumentFormat::kCsv, "csv", QT_TRANSLATE_NOOP("korva::DocumentFormat", "File CSV"),
       "csv:Text - txt - csv (StarCalc):44,34,76", true},
  };
  return formats;
}

namespace {

// The formats an output offers: the documents, then perhaps the spreadsheets.
std::vector<DocumentFormatInfo> Offered(bool withSpreadsheets) {
  std::vector<DocumentFormatInfo> offered;
  for (const DocumentFormatInfo& info : DocumentFormats())
    if (withSpreadsheets || !info.spreadsheet) offered.push_back(info);
  return offered;
}

}  // namespace

const DocumentFormatInfo& InfoOf(DocumentFormat format) {
  for (const DocumentFormatInfo& info : DocumentFormats())
    if (info.format == format) return info;
  // An unknown format falls back to the first entry, RTF.
  return DocumentFormats().front();
}

bool IsSpreadsheet(DocumentFormat format) {
  return InfoOf(format).spreadsheet;
}

std::optional<DocumentFormat> FormatOfFileName(std::string_view path) {
  // Searching for slashes too keeps a dot in a directory name from counting: "a.b/c" has no
  // extension, while "out/Report.PDF" gives "pdf" and therefore kPdf.
  size_t dot = path.find_last_of("./\\");
  if (dot == std::string_view::npos || path[dot] != '.') return std::nullopt;
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const DocumentFormatInfo& info : DocumentFormats())
    if (extension == info.extension) return info.format;
  return std::nullopt;
}

std::string FormatExtensionList(bool withSpreadsheets) {
  std::string list;
  for (const DocumentFormatInfo& info : Offered(withSpreadsheets)) {
    if (!list.empty()) list += ", ";
    list += std::string(".") + info.extension;
  }
  return list;
}

std::string DocumentFilter(bool withSpreadsheets) {
  std::string filter;
  for (const DocumentFormatInfo& info : Offered(withSpreadsheets)) {
    if (!filter.empty()) filter += '|';
    // With no spreadsheets, this gives "File RTF|*.rtf|File PDF|*.pdf|…", one pair per offered
    // format.
    filter += std::string(info.description) + "|*." + info.extension;
  }
  return filter;
}

DocumentTarget ResolveDocumentTarget(const std::string& chosenPath, int filterIndex,
                                     bool withSpreadsheets) {
  // An extension recognised in the name wins over any filter, spreadsheets included, even when
  // withSpreadsheets is false.
  if (std::optional<DocumentFormat> named = FormatOfFileName(chosenPath))
    return {chosenPath, *named};
  const std::vector<DocumentFormatInfo> formats = Offered(withSpreadsheets);
  // For example, "out" with filter index 1 becomes "out.pdf" as PDF, while index -1 or a too-large
  // index falls back to the first offered format, RTF.
  const DocumentFormatInfo& filtered =
      filterIndex >= 0 && static_cast<size_t>(filterIndex) < formats.size() ? formats[filterIndex]
                                                                            : formats.front();
  return {chosenPath + "." + filtered.extension, filtered.format};
}

}  // namespace korva
