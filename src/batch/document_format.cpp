#include "batch/document_format.h"

#include <algorithm>
#include <cctype>

namespace korva {

const std::vector<DocumentFormatInfo>& DocumentFormats() {
  static const std::vector<DocumentFormatInfo> formats = {
      {DocumentFormat::kRtf, "rtf", "File RTF", ""},
      {DocumentFormat::kPdf, "pdf", "File PDF", "pdf:writer_pdf_Export"},
      {DocumentFormat::kOdt, "odt", "File ODT", "odt:writer8"},
      {DocumentFormat::kDocx, "docx", "File DOCX", "docx:MS Word 2007 XML"},
      {DocumentFormat::kHtml, "html", "File HTML", "html:HTML (StarWriter)"},
  };
  return formats;
}

const DocumentFormatInfo& InfoOf(DocumentFormat format) {
  for (const DocumentFormatInfo& info : DocumentFormats())
    if (info.format == format) return info;
  return DocumentFormats().front();
}

std::optional<DocumentFormat> FormatOfFileName(std::string_view path) {
  size_t dot = path.find_last_of("./\\");
  if (dot == std::string_view::npos || path[dot] != '.') return std::nullopt;
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const DocumentFormatInfo& info : DocumentFormats())
    if (extension == info.extension) return info.format;
  return std::nullopt;
}

std::string FormatExtensionList() {
  std::string list;
  for (const DocumentFormatInfo& info : DocumentFormats()) {
    if (!list.empty()) list += ", ";
    list += std::string(".") + info.extension;
  }
  return list;
}

std::string DocumentFilter() {
  std::string filter;
  for (const DocumentFormatInfo& info : DocumentFormats()) {
    if (!filter.empty()) filter += '|';
    filter += std::string(info.description) + "|*." + info.extension;
  }
  return filter;
}

DocumentTarget ResolveDocumentTarget(const std::string& chosenPath, int filterIndex) {
  if (std::optional<DocumentFormat> named = FormatOfFileName(chosenPath))
    return {chosenPath, *named};
  const std::vector<DocumentFormatInfo>& formats = DocumentFormats();
  const DocumentFormatInfo& filtered =
      filterIndex >= 0 && static_cast<size_t>(filterIndex) < formats.size() ? formats[filterIndex]
                                                                            : formats.front();
  return {chosenPath + "." + filtered.extension, filtered.format};
}

}  // namespace korva
