#include "app/command_line.h"

#include <QCoreApplication>
#include <filesystem>
#include <iterator>
#include <optional>

#include "batch/document_format.h"
#include "widgets/qt_text.h"

namespace korva {
namespace {

// The batch mode's own diagnostics: English, like the command line they
// answer, and translatable like every other text of the program.
QString Translated(const char* text) {
  return QCoreApplication::translate("korva::BatchMode", text);
}

bool SplitRange(const std::string& range, std::string& low, std::string& high) {
  size_t dash = range.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == range.size()) return false;
  low = range.substr(0, dash);
  high = range.substr(dash + 1);
  auto digits = [](const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(low) && digits(high);
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

}  // namespace

const char kUsage[] =
    "usage: korvatab [--statistics] [config.ini]\n"
    "       korvatab --batch --output FILE [--list NAME | --table NAME | --stat DEFINITION ...]\n"
    "                [--all | --marked | --range LOW-HIGH | --search EXPR]\n"
    "                [--answers FILE] [--field TEXT]\n"
    "                [--password-file FILE] [config.ini]\n"
    "FILE: .rtf .pdf .odt .docx .html (no extension: .rtf); with --table or --stat also .ods .xlsx "
    ".csv\n"
    "DEFINITION: ELEMENT[,FIRST[,SECOND[,SORT]]], e.g. 700^a,10,20,1\n";

bool ParseStatDefinition(const std::string& text, StatRow& row, std::string& error) {
  std::vector<std::string> parts = SplitAtCommas(text);
  row = StatRow{};
  bool ok = parts.size() <= 4 && !parts[0].empty() && parts[0].find(' ') == std::string::npos;
  if (ok && parts.size() > 1 && !parts[1].empty()) ok = AllDigits(parts[1]);
  if (ok && parts.size() > 2 && !parts[2].empty()) ok = AllDigits(parts[2]);
  if (ok && parts.size() > 3)
    ok = parts[3].size() == 1 && parts[3][0] >= '0' &&
         parts[3][0] < '0' + static_cast<int>(std::size(kStatSortMessages));
  if (!ok) {
    error = Translated(
                QT_TRANSLATE_NOOP("korva::BatchMode",
                                  "--stat %1: a definition is ELEMENT[,FIRST[,SECOND[,SORT]]] with "
                                  "whole numbers FIRST and SECOND and a SORT of 0 to 3"))
                .arg(Q(text))
                .toStdString();
    return false;
  }
  row.element = parts[0];
  if (parts.size() > 1) row.first = parts[1];
  if (parts.size() > 2) row.second = parts[2];
  if (parts.size() > 3) row.sortIndex = parts[3][0] - '0';
  return true;
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  error.clear();
  int groupOptions = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--batch") {
      line.batch = true;
    } else if (arg == "--all" || arg == "--marked") {
      ++groupOptions;
      line.group = arg == "--all" ? kAllRecords : kMarkedRecords;
    } else if (arg == "--range" && hasValue) {
      ++groupOptions;
      line.group = kNumberRange;
      if (!SplitRange(args[++i], line.rangeLow, line.rangeHigh)) return false;
    } else if (arg == "--search" && hasValue) {
      ++groupOptions;
      line.search = true;
      line.searchExpression = args[++i];
      if (line.searchExpression.empty()) return false;
    } else if ((arg == "--answers" || arg == "--field") && hasValue) {
      // Given twice, the second would silently win: refused.
      std::optional<std::string>& value = arg == "--answers" ? line.answersFile : line.field;
      if (value) return false;
      value = args[++i];
    } else if (arg == "--stat" && hasValue) {
      StatRow row;
      if (!ParseStatDefinition(args[++i], row, error)) return false;
      line.stats.push_back(row);
    } else if ((arg == "--output" || arg == "--list" || arg == "--table" ||
                arg == "--password-file") &&
               hasValue) {
      std::string& value = arg == "--output"  ? line.output
                           : arg == "--list"  ? line.list
                           : arg == "--table" ? line.table
                                              : line.passwordFile;
      value = args[++i];
    } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
      return false;
    } else if (line.config.empty()) {
      line.config = arg;
    } else {
      return false;
    }
  }
  if (groupOptions > 1) return false;
  if (!line.stats.empty() && !line.list.empty()) {
    error = Translated(
                QT_TRANSLATE_NOOP("korva::BatchMode",
                                  "--stat and --list: one run makes either statistics or a list"))
                .toStdString();
    return false;
  }
  if (!line.table.empty() && (!line.list.empty() || !line.stats.empty())) {
    error = Translated(QT_TRANSLATE_NOOP("korva::BatchMode",
                                         "--table with --list or --stat: one run makes one output"))
                .toStdString();
    return false;
  }
  if (!line.batch) return true;
  if (line.output.empty()) return false;
  // The name decides the format; a name of no format here would give a
  // document its reader cannot open, or an RTF the script does not expect.
  bool tables = !line.stats.empty() || !line.table.empty();
  std::optional<DocumentFormat> format = FormatOfFileName(line.output);
  if (!std::filesystem::path(line.output).extension().empty() && !format) {
    error =
        Translated(QT_TRANSLATE_NOOP("korva::BatchMode",
                                     "--output %1: no document format has this extension; use one "
                                     "of %2 (a name without an extension is written as RTF)"))
            .arg(Q(line.output), Q(FormatExtensionList(tables)))
            .toStdString();
    return false;
  }
  if (format && IsSpreadsheet(*format) && !tables) {
    error =
        Translated(QT_TRANSLATE_NOOP("korva::BatchMode",
                                     "--output %1: a list has no tables to make a spreadsheet of; "
                                     "use one of %2, or --stat or --table"))
            .arg(Q(line.output), Q(FormatExtensionList(false)))
            .toStdString();
    return false;
  }
  return true;
}

}  // namespace korva
