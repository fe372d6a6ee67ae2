/*
 * Turns the program's arguments into a CommandLine in two passes. ReadWords sorts the words into
 * known options with their values, one configuration file and a help flag, keeping the first
 * fault. TakeOptions then fills the fields, and CheckGroup, CheckOutputs and CheckBatch test the
 * combinations in that order; the first failure supplies the error text. --help anywhere wins over
 * every fault. ParseStatDefinition checks a single --stat value.
 */
#include "app/command_line.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

#include "batch/document_format.h"
#include "batch/program_texts.h"
#include "platform/text.h"
#include "widgets/qt_text.h"

namespace korva {
namespace {

// Only marked for translation here; UsageText translates it when called.
const char kUsage[] = QT_TRANSLATE_NOOP(
    "korva::BatchMode",
    "usage: korvatab [--statistics] [config.ini]\n"
    "       korvatab --batch --output FILE [--list NAME | --table NAME | --stat DEFINITION ...]\n"
    "                [--all | --marked | --range LOW-HIGH | --search EXPR]\n"
    "                [--answers FILE] [--field TEXT]\n"
    "                [--password-file FILE] [config.ini]\n"
    "       korvatab --help\n"
    "FILE: .rtf .pdf .odt .docx .html (no extension: .rtf); with --table or --stat also .ods "
    ".xlsx .csv\n"
    "DEFINITION: ELEMENT[,FIRST[,SECOND[,SORT]]], e.g. 700^a,10,20,1\n"
    "Without --batch the window opens; it needs a display.\n");

// Every option; `value` names what follows it in the usage, empty for a
// switch.
struct OptionSpec {
  std::string_view name;
  std::string_view value;
};

// Lookup is by exact name: there are no abbreviations or --name=value forms, so "--output=x.rtf"
// is an unknown option.
constexpr OptionSpec kOptions[] = {
    {"--help", ""},
    {"-h", ""},
    {"--batch", ""},
    {"--statistics", ""},
    {"--output", "FILE"},
    {"--list", "NAME"},
    {"--table", "NAME"},
    {"--stat", "DEFINITION"},
    {"--all", ""},
    {"--marked", ""},
    {"--range", "LOW-HIGH"},
    {"--search", "EXPR"},
    {"--answers", "FILE"},
    {"--field", "TEXT"},
    {"--password-file", "FILE"},
};

const OptionSpec* FindOption(std::string_view word) {
  for (const OptionSpec& option : kOptions)
    if (option.name == word) return &option;
  return nullptr;
}

// One option as given, with its value when it takes one.
struct GivenOption {
  std::string name;
  std::string value;
};

// The words of the command line sorted into options and the
// configuration file, before any option is looked at. The first fault is
// kept; reading goes on, so that --help is found wherever it stands.
struct Reading {
  std::vector<GivenOption> options;
  std::optional<std::string> config;
  bool help = false;
  std::string error;

  // Only the first fault is kept, so the message names the earliest wrong word.
  void Fail(const QString& text) {
    if (error.empty()) error = text.toStdString();
  }
};

Reading ReadWords(const std::vector<std::string>& args) {
  Reading reading;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const OptionSpec* option = FindOption(word);
    if (option == nullptr) {
      // A lone "-" is not refused as an option; it becomes the configuration file name.
      if (word.size() > 1 && word[0] == '-') {
        reading.Fail(
            BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "%1: there is no such option"))
                .arg(Q(word)));
      } else if (reading.config) {
        reading.Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                                     "%1: a second configuration file after %2; "
                                                     "a run reads one"))
                         .arg(Q(word), Q(*reading.config)));
      } else {
        reading.config = word;
      }
      continue;
    }
    if (option->name == "--help" || option->name == "-h") {
      reading.help = true;
      continue;
    }
    GivenOption given{std::string(option->name), {}};
    if (!option->value.empty()) {
      // An option in the value's place means the value was left out: a
      // file called "--list" is far less likely than a forgotten name.
      if (i + 1 == args.size() || FindOption(args[i + 1]) != nullptr) {
        // %1 appears twice, giving "--output needs a value: --output FILE".
        reading.Fail(BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "%1 needs a value: %1 %2"))
                         .arg(Q(given.name), Q(std::string(option->value))));
        continue;
      }
      // The value is consumed, so the loop skips past it.
      given.value = args[++i];
    }
    reading.options.push_back(std::move(given));
  }
  return reading;
}

// What the group options said, checked together once all are taken.
struct GroupGiven {
  std::vector<std::string> options;  // in the order given
  std::string range;                 // --range's value
};

// An empty string is not all digits, so "10-" fails the range check.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// There is always at least one part: "" gives {""}, "a,,b" gives {"a", "", "b"}, and a trailing
// comma gives an empty last part.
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

// Each option's value into its field. False at a value that is wrong on
// its own (a --stat definition, a worksheet option given twice).
bool TakeOptions(const std::vector<GivenOption>& options, CommandLine& line, GroupGiven& group,
                 std::string& error) {
  // A later plain value overwrites an earlier one, so two --output keep the last; each --stat adds
  // a row.
  for (const GivenOption& given : options) {
    const std::string& name = given.name;
    if (name == "--batch") {
      line.batch = true;
    } else if (name == "--statistics") {
      line.statisticsPage = true;
    } else if (name == "--all" || name == "--marked" || name == "--range" || name == "--search") {
      // Every group option is recorded in order so CheckGroup can name the first two. --search
      // sets only the search fields, not line.group.
      group.options.push_back(name);
      if (name == "--all") line.group = kAllRecords;
      if (name == "--marked") line.group = kMarkedRecords;
      if (name == "--range") {
        line.group = kNumberRange;
        group.range = given.value;
      }
      if (name == "--search") {
        line.search = true;
        line.searchExpression = given.value;
      }
    } else if (name == "--answers" || name == "--field") {
      // Given twice, the second would silently win: refused.
      std::optional<std::string>& value = name == "--answers" ? line.answersFile : line.field;
      if (value) {
        error = BatchModeText(
                    QT_TRANSLATE_NOOP("korva::BatchMode", "%1 is given twice; a run takes one"))
                    .arg(Q(name))
                    .toStdString();
        return false;
      }
      value = given.value;
    } else if (name == "--stat") {
      StatRow row;
      if (!ParseStatDefinition(given.value, row, error)) return false;
      line.stats.push_back(row);
    } else {
      // Every name that reaches this branch is --output, --list, --table or --password-file, so
      // the last choice stands for --password-file.
      std::string& value = name == "--output"  ? line.output
                           : name == "--list"  ? line.list
                           : name == "--table" ? line.table
                                               : line.passwordFile;
      value = given.value;
    }
  }
  return true;
}

// The group of records: one option at most, and a range that names
// records. The window refuses the same range only when it runs; a script
// learns it before the log-in.
bool CheckGroup(const GroupGiven& group, CommandLine& line, std::string& error) {
  // Checked first: "--all --search x" is reported as "--all and --search".
  if (group.options.size() > 1) {
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                            "%1 and %2: a run takes one group of records"))
                .arg(Q(group.options[0]), Q(group.options[1]))
                .toStdString();
    return false;
  }
  // Catches an explicit --search ""; a missing value was already refused while reading.
  if (line.search && line.searchExpression.empty()) {
    error =
        BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode", "--search: the expression is empty"))
            .toStdString();
    return false;
  }
  if (line.group != kNumberRange) return true;
  const std::string& range = group.range;
  // The range is split at the first dash. "10-20" gives 10 and 20; "10" gives an empty HIGH and
  // fails; "10-20-30" gives HIGH "20-30", which is not all digits.
  size_t dash = range.find('-');
  std::string low = dash == std::string::npos ? range : range.substr(0, dash);
  std::string high = dash == std::string::npos ? std::string() : range.substr(dash + 1);
  if (!AllDigits(low) || !AllDigits(high)) {
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                            "--range %1: a range is LOW-HIGH, two record numbers "
                                            "such as 10-20"))
                .arg(Q(range))
                .toStdString();
    return false;
  }
  // An empty result is reported as a number past the int32 maximum, which the message states.
  std::optional<int32_t> first = ParseDecimal(low);
  std::optional<int32_t> last = ParseDecimal(high);
  if (!first || !last) {
    error = BatchModeText(
                QT_TRANSLATE_NOOP("korva::BatchMode", "--range %1: a record number is at most %2"))
                .arg(Q(range))
                .arg(std::numeric_limits<int32_t>::max())
                .toStdString();
    return false;
  }
  // With digits only, LOW below 1 can only be zero, as in "0-5".
  if (*first < 1) {
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                            "--range %1: records are numbered from 1; LOW must be "
                                            "at least 1"))
                .arg(Q(range))
                .toStdString();
    return false;
  }
  // "20-10" is refused with the suggestion "10-20".
  if (*first > *last) {
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                            "--range %1: LOW is above HIGH; did you mean %2-%3?"))
                .arg(Q(range), Q(high), Q(low))
                .toStdString();
    return false;
  }
  // Stored as typed, leading zeros included, as in "007".
  line.rangeLow = low;
  line.rangeHigh = high;
  return true;
}

// One output per run.
bool CheckOutputs(const CommandLine& line, std::string& error) {
  // With all three outputs given, this --stat and --list message is the one reported.
  if (!line.stats.empty() && !line.list.empty()) {
    error = BatchModeText(
                QT_TRANSLATE_NOOP("korva::BatchMode",
                                  "--stat and --list: one run makes either statistics or a list"))
                .toStdString();
    return false;
  }
  if (!line.table.empty() && (!line.list.empty() || !line.stats.empty())) {
    error =
        BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                        "--table with --list or --stat: one run makes one output"))
            .toStdString();
    return false;
  }
  return true;
}

// What the batch mode needs besides: a document to write, of a format it
// can make.
bool CheckBatch(const CommandLine& line, std::string& error) {
  // Without --batch, the output and format checks are skipped.
  if (!line.batch) return true;
  if (line.statisticsPage) {
    error =
        BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                        "--statistics chooses the window's page; the batch mode "
                                        "takes statistics with --stat"))
            .toStdString();
    return false;
  }
  if (line.output.empty()) {
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                            "--batch needs --output FILE: the document it writes"))
                .toStdString();
    return false;
  }
  // The name decides the format; a name of no format here would give a
  // document its reader cannot open, or an RTF the script does not expect.
  bool tables = !line.stats.empty() || !line.table.empty();
  std::optional<DocumentFormat> format = FormatOfFileName(line.output);
  // A name without an extension passes and is written as RTF; "out.txt" is refused with the
  // extensions for lists or for tables.
  if (!std::filesystem::path(line.output).extension().empty() && !format) {
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                            "--output %1: no document format has this extension; "
                                            "use one of %2 (a name without an extension is written "
                                            "as RTF)"))
                .arg(Q(line.output), Q(FormatExtensionList(tables)))
                .toStdString();
    return false;
  }
  // "--list L --output x.xlsx" is refused, while --stat or --table with x.xlsx passes.
  if (format && IsSpreadsheet(*format) && !tables) {
    error = BatchModeText(QT_TRANSLATE_NOOP("korva::BatchMode",
                                            "--output %1: a list has no tables to make a "
                                            "spreadsheet of; use one of %2, or --stat or --table"))
                .arg(Q(line.output), Q(FormatExtensionList(false)))
                .toStdString();
    return false;
  }
  return true;
}

}  // namespace

std::string UsageText() {
  return BatchModeText(kUsage).toStdString();
}

bool ParseStatDefinition(const std::string& text, StatRow& row, std::string& error) {
  std::vector<std::string> parts = SplitAtCommas(text);
  // Reset first, so a failed parse leaves nothing of an earlier definition in row.
  row = StatRow{};
  // At most four parts, and ELEMENT must be non-empty with no spaces. FIRST or SECOND may be
  // empty: "700^a,,20" passes with an empty first.
  bool ok = parts.size() <= 4 && !parts[0].empty() && parts[0].find(' ') == std::string::npos;
  if (ok && parts.size() > 1 && !parts[1].empty()) ok = AllDigits(parts[1]);
  if (ok && parts.size() > 2 && !parts[2].empty()) ok = AllDigits(parts[2]);
  // SORT is a single digit below the number of kStatSortMessages entries; "700^a,1,2," has an
  // empty SORT and is refused.
  if (ok && parts.size() > 3)
    ok = parts[3].size() == 1 && parts[3][0] >= '0' &&
         parts[3][0] < '0' + static_cast<int>(std::size(kStatSortMessages));
  if (!ok) {
    error = BatchModeText(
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
  // "700^a,10,20,1" gives element "700^a", first "10", second "20" and sortIndex 1.
  if (parts.size() > 3) row.sortIndex = parts[3][0] - '0';
  return true;
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
  error.clear();
  // Reset so that nothing from an earlier call survives in line.
  line = CommandLine{};
  Reading reading = ReadWords(args);
  // Help returns before any other check, so "--help --bogus" still succeeds.
  if (reading.help) {
    line.help = true;
    return true;
  }
  if (!reading.error.empty()) {
    error = reading.error;
    return false;
  }
  line.config = reading.config.value_or(std::string());
  GroupGiven group;
  // The && chain stops at the first failing check, which alone sets error.
  return TakeOptions(reading.options, line, group, error) && CheckGroup(group, line, error) &&
         CheckOutputs(line, error) && CheckBatch(line, error);
}

}  // namespace korva
