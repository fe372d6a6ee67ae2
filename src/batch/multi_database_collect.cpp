/*
 * Collects a table's lines across databases. The key format is read from the table's .srw resource
 * and prefixed so that it puts the header into each record found. It is then used as the output
 * format of a search in every listed database. The decoded answer lines are gathered, optionally
 * written to a text file, and stored one by one as records of the work database under a fresh run
 * key, with progress and cancel checks between steps. The result's key names those records; an
 * empty key means nothing was gathered.
 */
#include "batch/multi_database_collect.h"

#include <QCoreApplication>
#include <cmath>

#include "batch/computed_table.h"
#include "batch/file_format_text.h"
#include "batch/message_numbers.h"
#include "batch/output_destination.h"
#include "link/line_breaks.h"
#include "link/prompts.h"
#include "link/return_codes.h"
#include "link/server_link.h"

namespace korva {
namespace {

// The field of each work record that holds one gathered line.
constexpr int kLineTag = 1;

}  // namespace

std::string SrwKeyFormat(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("[KeyOptions]") != std::string::npos)
      return i + 3 < lines.size() ? lines[i + 3] : std::string();
  return {};
}

CollectResult MultiDatabaseCollect(ServerLink& link, const OutputServices& services,
                                   const TableServices& tables, const CollectInput& input) {
  CollectResult result;
  std::vector<std::string> srw;
  link.GetTextResource(kDatabasePath, input.database, input.name + ".srw", srw);
  std::string keyFormat = SrwKeyFormat(srw);
  // Without a .srw file or a key format, the result has an empty key and no message is shown.
  if (keyFormat.empty()) return result;

  SilentTableProgress silent;
  // Without a progress service a silent one answers, so the loop needs no null checks.
  TableProgress& progress = tables.progress ? *tables.progress : silent;
  // The header goes into field 991 of every record found, for the key
  // format to use.
  std::string format = FileFormatText(keyFormat);
  // format is never empty here: FileFormatText returns either the non-empty keyFormat or a longer
  // string.
  bool utf8 = format[0] == '!';
  std::string prefix = "&uf('+M" + TextForFormat(input.headerText, format) + "')";
  // The prefix goes after the "!" mark so the format stays marked as UTF-8; e.g. "!x" becomes
  // "!&uf('+M…')x".
  format = utf8 ? "!" + prefix + format.substr(1) : prefix + format;

  std::vector<std::string> gathered;
  for (const std::string& database : input.databases) {
    ResultList answer;
    int rc = link.SearchRecords(database, input.searchExpression, 0, 1, format, answer);
    // Cancel is checked after each database's search, before its answer is used.
    if (progress.CancelRequested()) {
      result.runEnds = true;
      break;
    }
    // A database is skipped when its search failed, its return code is not "0", or its answer has
    // nothing past the first two lines.
    if (rc != ServerLink::kValid || answer.size() <= 2 || answer[0].text != "0") continue;
    for (size_t i = 2; i < answer.size(); ++i)
      for (std::string& line : SplitLines(DecodeLineBreaks(answer[i].text)))
        gathered.push_back(std::move(line));
  }
  if (!result.runEnds) {
    if (input.diagnostics) {
      std::string text;
      for (const std::string& line : gathered) text += line + "\r\n";
      // The dump goes to workdir + "!" + name + ".txt", each line ending in CR LF; a failed write
      // is not reported.
      WriteWholeFile(input.workdir + "!" + input.name + ".txt", text);
    }
    if (gathered.empty()) return result;

    std::string key = NewRunKey();
    progress.Step(0);
    for (size_t i = 0; i < gathered.size(); ++i) {
      // Empty lines are not stored, though they still count towards the percentage.
      if (gathered[i].empty()) continue;
      // Percentage of lines passed: e.g. i = 5 of 20 gives lround(25.0) = 25.
      progress.Step(static_cast<int>(
          std::lround(static_cast<double>(i) * 100 / static_cast<double>(gathered.size()))));
      if (progress.CancelRequested()) {
        result.runEnds = true;
        break;
      }
      TDbRecord record;
      RecordInit(record);
      RecordAddField(record, kRunKeyTag, key);
      RecordAddField(record, kLineTag, gathered[i]);
      ResultList stored;
      // A record that cannot be written ends the run at once and returns without the cancel
      // message below.
      if (link.WriteRecord(input.workDatabase, 0, 1, record, stored) != ServerLink::kValid) {
        progress.Hide();
        result.runEnds = true;
        return result;
      }
    }
    progress.Hide();
    if (!result.runEnds) {
      result.key = key;
      return result;
    }
  }
  // Reached only after a cancel, during either the searches or the storing.
  progress.Hide();
  services.prompts.ShowMessage(
      services.message(msg::kCaptionError),
      QCoreApplication::translate("korva::TableOutput",
                                  "Сбор записей из нескольких баз данных прерван; таблица не "
                                  "напечатана.")
          .toStdString(),
      PromptIcon::kInformation);
  return result;
}

}  // namespace korva
