// Reading a written RTF document back the way a user's word processor does:
// LibreOffice converts it to UTF-8 text in a profile of its own, so the
// checks see the document as rendered, not as bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korva::test {

// True when LibreOffice (soffice) is on the PATH; tests skip their
// read-back without it.
bool HaveLibreOffice();
// True when its spreadsheet (Calc, which makes ODS, XLSX and CSV) is
// installed too; Debian ships it apart from the word processor.
bool HaveLibreOfficeCalc();

// The documents' texts as LibreOffice reads them (UTF-8, one paragraph or
// table cell per line), in the order given; std::nullopt when LibreOffice is
// missing or a conversion produced no file. One start of LibreOffice, with a
// private profile in a temporary folder, converts them all.
std::optional<std::vector<std::string>> LibreOfficeTexts(
    const std::vector<std::filesystem::path>& documents);
std::optional<std::string> LibreOfficeText(const std::filesystem::path& document);

}  // namespace korva::test
