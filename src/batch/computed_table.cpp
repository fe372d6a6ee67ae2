/*
 * Builds a computed table on the server and hands the printed result to a word processor or a
 * chosen file. RunComputedTable makes one ComputedRun, whose Run goes through fixed phases: choose
 * the output file, warn about a large work database, parse the .smf lines, ask for the worksheet
 * value, evaluate the sections over a scratch record, compute and store each row under a fresh run
 * key, print the stored rows, and deliver them. The run key, worksheet value and evaluated
 * sections are members shared by these phases. Each phase reports through a Step or RunOutcome
 * whether the run goes on, stops, or was cancelled.
 */
#include "batch/computed_table.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cmath>
#include <optional>

#include "batch/file_format_text.h"
#include "batch/message_numbers.h"
#include "batch/output_destination.h"
#include "batch/program_texts.h"
#include "batch/start_files.h"
#include "batch/table_column_sum.h"
#include "batch/worksheet_service.h"
#include "link/prompts.h"
#include "link/server_link.h"

namespace korva {
namespace {

// Field tag of the worksheet question; the first occurrence of this tag in the answered worksheet
// holds the worksheet value.
constexpr int kWorksheetTag = 100;
constexpr int kCaptionTag = 1;
// Tag that carries the worksheet value, both in the scratch record and in every stored row.
constexpr int kWorksheetValueTag = 991;

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each line ends in CRLF, so {"a","b"} becomes "a\r\nb\r\n" and an empty list becomes an empty
// string.
std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The prefix goes after the UTF-8 mark, so the format keeps its encoding.
std::string WithPrefix(const std::string& format, const std::string& prefix) {
  // For example, format "!abc" with prefix "P" gives "!Pabc", while "abc" gives "Pabc".
  if (!format.empty() && format[0] == '!') return "!" + prefix + format.substr(1);
  return prefix + format;
}

// kGoOn continues, kStop ends the run quietly or after its own message, and kCancel ends it
// through TellCancelled.
enum class Step { kGoOn, kStop, kCancel };

// One table run; it holds references to the caller's link, services and descriptions, so it must
// not outlive the RunComputedTable call that made it.
class ComputedRun {
 public:
  // The table's code names its .smf file and its output form.
  ComputedRun(ServerLink& link, const OutputServices& services, const TableServices& tables,
              const RunDescription& run, const TableOutput& table)
      : link_(link),
        services_(services),
        run_(run),
        table_(table),
        progress_(tables.progress ? *tables.progress : silent_) {}

  RunOutcome Run(const std::vector<std::string>& smfLines, std::string* writtenFile);

 private:
  void Tell(int caption, const std::string& text, PromptIcon icon) {
    korva::Tell(services_, caption, text, icon);
  }
  void Diagnostic(const std::string& file, const std::vector<std::string>& lines) {
    if (table_.diagnostics) WriteWholeFile(run_.workdir + file, JoinedLines(lines));
  }
  bool Cancelled() { return progress_.CancelRequested(); }
  void WarnAboutFullWork();
  // A section's lines evaluated on the server over the scratch record.
  Step EvaluateSection(std::vector<std::string>& lines);
  Step ComputeRow(size_t row);
  // A section's line as it is evaluated: with the worksheet value in its
  // global variable when there is one.
  std::string FormatFor(const std::string& line) const {
    std::string format = FileFormatText(line);
    if (worksheetValue_.empty()) return format;
    return WithPrefix(format, GlobalPrefix("991", worksheetValue_, format));
  }
  RunOutcome TellCancelled();
  // The phases of Run; each false (with `outcome`) when the run ends there.
  bool AskWorksheetValue(RunOutcome& outcome);
  bool EvaluateSections(RunOutcome& outcome);
  bool ComputeRows(RunOutcome& outcome);
  // The stored rows printed by the server; false when there are none.
  bool PrintRows(std::vector<std::string>& document);
  RunOutcome Deliver(const std::optional<DocumentTarget>& target,
                     const std::vector<std::string>& document, std::string* writtenFile);

  ServerLink& link_;
  const OutputServices& services_;
  const RunDescription& run_;
  const TableOutput& table_;
  SilentTableProgress silent_;
  // Refers to either the caller's progress or silent_, so no call on it needs a null check.
  TableProgress& progress_;
  SmfTable smf_;
  std::string key_;
  std::string worksheetValue_;
  // Carries the run key and perhaps the worksheet value; the section formats are evaluated against
  // it instead of a stored record.
  TDbRecord scratch_;
  // Collected only with diagnostics on, and written to FormatSmf.txt when the rows end or the run
  // is cancelled.
  std::vector<std::string> smfDiagnostics_;
};

void ComputedRun::WarnAboutFullWork() {
  ResultList answer;
  // If the server gives no valid answer or an empty one, no warning is shown and the run goes on.
  if (link_.DatabaseInfo(kComputedWorkDatabase, answer) != ServerLink::kValid || answer.empty())
    return;
  if (DecimalOrZero(answer[0].text) > kWorkDatabaseWarnRecords)
    Tell(msg::kCaptionError,
         TableOutputText(
             QT_TRANSLATE_NOOP("korva::TableOutput", "Базу данных %1 следует опустошить."))
             .arg(kComputedWorkDatabase)
             .toStdString(),
         PromptIcon::kError);
}

Step ComputedRun::EvaluateSection(std::vector<std::string>& lines) {
  std::vector<std::string> output;
  for (const std::string& line : lines) {
    std::string format = FormatFor(line);
    ResultList answer;
    // The link reports errors itself, so a failed request is treated like an empty answer: the
    // line adds nothing and evaluation continues.
    int rc = link_.FormatVirtualRecord(run_.database, format, scratch_, answer);
    if (Cancelled()) return Step::kCancel;
    // A request that raised an error answers nothing.
    if (rc != ServerLink::kValid) answer.clear();
    if (answer.empty()) continue;
    // The first answer line is the status; any text other than "0" is a format error and ends the
    // run.
    if (answer[0].text != "0") {
      Tell(msg::kCaptionWarning,
           TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput", "Ошибка формата %1 %2..."))
               .arg(Q(answer[0].text), Q(format))
               .toStdString(),
           PromptIcon::kError);
      return Step::kStop;
    }
    if (answer.size() > 1 && answer[1].text.find("NOT FOUND") != std::string::npos) {
      Tell(msg::kCaptionWarning, std::string(answer[1].text) + " (" + std::to_string(rc) + ")",
           PromptIcon::kError);
      return Step::kStop;
    }
    // Every answer line after the status becomes an output line, so one section line may yield
    // several lines or none; {"0","a","b"} adds "a" and "b".
    for (size_t i = 1; i < answer.size(); ++i) output.emplace_back(answer[i].text);
  }
  // The section's lines are replaced in place by what the server produced.
  lines = std::move(output);
  return Step::kGoOn;
}

Step ComputedRun::ComputeRow(size_t row) {
  TDbRecord record;
  RecordInit(record);
  RecordAddField(record, kRunKeyTag, key_);
  int firstColumnTag = 1;
  // When captions exist, tag 1 holds the caption and columns start at tag 2, so column 0 goes to
  // tag 2; without captions, column 0 goes to tag 1.
  if (!smf_.captions.lines.empty()) {
    if (row < smf_.captions.lines.size() && !smf_.captions.lines[row].empty())
      RecordAddField(record, kCaptionTag, smf_.captions.lines[row]);
    firstColumnTag = 2;
  }

  ResultList hits;
  int rc =
      link_.SearchRecords(run_.database, UpperCode(smf_.rowQueries.lines[row]), 0, 1, "mfn", hits);
  if (Cancelled()) return Step::kCancel;
  std::vector<std::string> mfns;
  // The hits are used only if the status line is "0" and the second line holds a positive decimal;
  // that line's text and the values of the later lines form the record list.
  if (rc == ServerLink::kValid && hits.size() > 1 && hits[0].text == "0" &&
      DecimalOrZero(hits[1].text) > 0) {
    mfns.emplace_back(hits[1].text);
    for (size_t i = 2; i < hits.size(); ++i) mfns.push_back(std::to_string(hits[i].value));
  }

  bool summed = false;
  // A row that found nothing has nothing to sum.
  for (size_t column = 0; !mfns.empty() && column < smf_.columns.lines.size(); ++column) {
    const std::string& line = smf_.columns.lines[column];
    if (line.empty()) continue;
    std::string format = FormatFor(line);
    // The row's evaluated mode text is passed to the column format in the global variable named by
    // the .smf mode tag.
    if (row < smf_.modes.lines.size() && !smf_.modes.lines[row].empty())
      format = WithPrefix(format, GlobalPrefix(smf_.modeTag, smf_.modes.lines[row], format));
    ResultList answer;
    rc = link_.FormatRecords(run_.database, format, mfns, answer);
    if (Cancelled()) return Step::kCancel;
    // Without the answer the sum would be wrong: the run ends (the link
    // has told the user why).
    if (rc != ServerLink::kValid) return Step::kStop;
    if (!answer.empty() && answer[0].text != "0") {
      std::string records;
      for (const std::string& mfn : mfns) records += mfn + ",";
      Tell(msg::kCaptionWarning,
           TableOutputText(
               QT_TRANSLATE_NOOP("korva::TableOutput", "Ошибка формата %1 %2... не записях: %3"))
               .arg(Q(answer[0].text), Q(format), Q(records))
               .toStdString(),
           PromptIcon::kError);
      return Step::kStop;
    }
    double sum = ColumnSum(answer, 1);
    if (table_.diagnostics) {
      for (size_t i = 1; i < answer.size(); ++i) {
        if (answer[i].value < 0) continue;
        std::string v1;
        for (const ResultLine& entry : answer)
          if (entry.value == 1) {
            v1 = entry.text;
            break;
          }
        // Row and column are logged as zero-based indices.
        smfDiagnostics_.push_back(
            TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput", "Строка %1"))
                .arg(row)
                .toStdString());
        smfDiagnostics_.push_back(
            TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput", "Колонка %1"))
                .arg(column)
                .toStdString());
        smfDiagnostics_.push_back("MFN=" + std::to_string(answer[i].value) + "  V1=" + v1);
        smfDiagnostics_.push_back(
            TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput", "Формат: %1"))
                .arg(Q(format))
                .toStdString());
        smfDiagnostics_.push_back(
            TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput", "Результат: %1"))
                .arg(Q(answer[i].text))
                .toStdString());
      }
    }
    // Only positive sums are stored, so a zero column leaves its field out of the record.
    if (sum > 0) {
      RecordAddField(record, firstColumnTag + static_cast<int>(column), SumText(sum));
      summed = true;
    }
  }

  // A row is kept when it has a number; a caption alone is no data.
  if (!summed) return Step::kGoOn;
  // The worksheet value is added only if no field already uses that tag.
  if (!worksheetValue_.empty() && RecordTagCount(record, kWorksheetValueTag) == 0)
    RecordAddField(record, kWorksheetValueTag, worksheetValue_);
  ResultList stored;
  rc = link_.WriteRecord(kComputedWorkDatabase, 0, 1, record, stored);
  if (rc != ServerLink::kValid) return Step::kStop;
  // The record is already stored when a cancel is seen here, so it stays in WORK with the earlier
  // rows.
  return Cancelled() ? Step::kCancel : Step::kGoOn;
}

RunOutcome ComputedRun::TellCancelled() {
  // The diagnostics collected before the cancel are still written.
  progress_.Hide();
  Diagnostic("FormatSmf.txt", smfDiagnostics_);
  Tell(msg::kCaptionError,
       TableOutputText(
           QT_TRANSLATE_NOOP("korva::TableOutput",
                             "Построение таблицы прервано. Строки, записанные до отмены, "
                             "остались в базе данных %1 с ключом %2; таблица не напечатана."))
           .arg(kComputedWorkDatabase, Q(key_))
           .toStdString(),
       PromptIcon::kInformation);
  return RunOutcome::kStopped;
}

bool ComputedRun::AskWorksheetValue(RunOutcome& outcome) {
  // A table without a code has no worksheet, so the run continues with no worksheet value and no
  // prefix on its formats.
  if (table_.code.empty()) return true;
  TDbRecord worksheet;
  RecordInit(worksheet);
  WorksheetQuestion question;
  question.file = table_.code + ".WSS";
  question.database = run_.database;
  question.tag = kWorksheetTag;
  if (!services_.worksheets) {
    Tell(msg::kCaptionError,
         TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput",
                                           "Таблица %1 требует рабочего листа %2; в этой версии "
                                           "он не поддерживается."))
             .arg(Q(table_.code), Q(question.file))
             .toStdString(),
         PromptIcon::kWarning);
    outcome = RunOutcome::kStopped;
    return false;
  }
  // If the user declines the worksheet, the run is reported as cancelled instead of stopped.
  if (!services_.worksheets->AskSubfieldWorksheet(question, worksheet)) {
    outcome = RunOutcome::kCancelled;
    return false;
  }
  int n = RecordFindOccurrence(worksheet, kWorksheetTag, 1);
  // If the tag is absent, worksheetValue_ stays empty and FormatFor adds no global prefix.
  if (n > 0) worksheetValue_ = RecordFieldText(worksheet, n);
  return true;
}

bool ComputedRun::EvaluateSections(RunOutcome& outcome) {
  // Maps a step to the outcome: kCancel goes through TellCancelled, kStop becomes kStopped, and
  // only kGoOn continues.
  auto ended = [&](Step step) {
    if (step == Step::kGoOn) return false;
    outcome = step == Step::kCancel ? TellCancelled() : RunOutcome::kStopped;
    return true;
  };
  struct Evaluated {
    SmfSection* section;
    std::string diagnostic;
  } sections[] = {{&smf_.rowQueries, "ROWQRY.txt"},
                  {&smf_.captions, "FLDTEXT.txt"},
                  {&smf_.modes, "FLDMODE" + smf_.modeTag + ".txt"}};
  for (Evaluated& evaluated : sections) {
    // Each section's diagnostic file is written after evaluation, so it holds the evaluated lines
    // rather than the .smf text.
    if (ended(EvaluateSection(evaluated.section->lines))) return false;
    Diagnostic(evaluated.diagnostic, evaluated.section->lines);
  }
  // Each alternative column line is evaluated alone and its output replaces the columns, so the
  // last such line decides them; with none, the parsed columns stay.
  for (const std::string& line : smf_.altColumns.lines) {
    std::vector<std::string> columns = {line};
    if (ended(EvaluateSection(columns))) return false;
    if (columns.size() > kMaxTableColumns) columns.resize(kMaxTableColumns);
    smf_.columns.lines = std::move(columns);
  }
  Diagnostic("FLDSUM.txt", smf_.columns.lines);
  return true;
}

bool ComputedRun::ComputeRows(RunOutcome& outcome) {
  size_t rows = smf_.rowQueries.lines.size();
  progress_.Step(0);
  for (size_t row = 0; row < rows; ++row) {
    // The percentage reaches 100 at the last row: with 5 rows, row 4 gives 4*100/4 = 100; with one
    // row, the divisor is 1 and only 0 is shown.
    progress_.Step(static_cast<int>(row * 100 / (rows > 1 ? rows - 1 : 1)));
    // Cancellation is checked before each row, so a cancel between rows starts no further request.
    Step step = Cancelled() ? Step::kCancel : ComputeRow(row);
    if (step == Step::kCancel) {
      outcome = TellCancelled();
      return false;
    }
    if (step == Step::kStop) {
      progress_.Hide();
      outcome = RunOutcome::kStopped;
      return false;
    }
  }
  progress_.Hide();
  Diagnostic("FormatSmf.txt", smfDiagnostics_);
  return true;
}

bool ComputedRun::PrintRows(std::vector<std::string>& document) {
  ResultList found;
  // The quoted run key finds exactly the rows this run stored, leaving other runs' rows in WORK
  // alone.
  std::string expression = "\"" + key_ + "\"";
  int rc = link_.SearchRecords(kComputedWorkDatabase, expression, 0, 1, "mfn", found);
  if (rc != ServerLink::kValid || found.size() <= 1 || found[0].text != "0" ||
      DecimalOrZero(found[1].text) <= 0) {
    Tell(msg::kCaptionError,
         TableOutputText(QT_TRANSLATE_NOOP("korva::TableOutput", "Нет данных для таблицы."))
             .toStdString(),
         PromptIcon::kInformation);
    return false;
  }
  PrintRequest request;
  request.database = kComputedWorkDatabase;
  // The output form is named by the table's code, prefixed with "@".
  request.tableReference = "@" + table_.code;
  request.headerText = worksheetValue_;
  request.group.selectionList = {"0", "0", "0"};
  request.group.searchExpression = expression;
  request.preCheck = false;
  return RunPrintRequest(link_, services_, request, document);
}

RunOutcome ComputedRun::Deliver(const std::optional<DocumentTarget>& target,
                                const std::vector<std::string>& document,
                                std::string* writtenFile) {
  // Without a chosen file, the document goes to the word processor, and the run counts as output
  // only if it was printed.
  if (!target) {
    return OutputToWordProcessor(services_, run_.workdir, document, true) == OutputOutcome::kPrinted
               ? RunOutcome::kOutput
               : RunOutcome::kStopped;
  }
  if (SaveDocumentAs(services_, *target, document) != OutputOutcome::kWritten)
    return RunOutcome::kStopped;
  // The written path is reported only after a successful save.
  if (writtenFile) *writtenFile = target->path;
  return RunOutcome::kOutput;
}

RunOutcome ComputedRun::Run(const std::vector<std::string>& smfLines, std::string* writtenFile) {
  std::optional<DocumentTarget> target;
  // The file is chosen before any server work, so cancelling the dialog costs nothing.
  if (run_.destination == Destination::kRtfFile) {
    target =
        ChooseOutputFile(services_, services_.message(msg::kSaveListTitle), run_.workdir, true);
    if (!target) return RunOutcome::kCancelled;
  }
  WarnAboutFullWork();
  smf_ = ParseSmfTable(smfLines);
  RunOutcome outcome = RunOutcome::kStopped;
  if (!AskWorksheetValue(outcome)) return outcome;

  // A new key is drawn for every run, after the worksheet question, so a run declined there stores
  // nothing.
  key_ = NewRunKey();
  RecordInit(scratch_);
  RecordAddField(scratch_, kRunKeyTag, key_);
  // The scratch record must hold the key and worksheet value before the sections are evaluated,
  // since their formats are evaluated over it.
  if (!worksheetValue_.empty()) RecordAddField(scratch_, kWorksheetValueTag, worksheetValue_);
  if (!EvaluateSections(outcome) || !ComputeRows(outcome)) return outcome;

  std::vector<std::string> document;
  // With no stored rows, the user has already been told there is no data, and the run stops.
  if (!PrintRows(document)) return RunOutcome::kStopped;
  return Deliver(target, document, writtenFile);
}

}  // namespace

std::string NewRunKey() {
  return std::to_string(QRandomGenerator::global()->bounded(999999));
}

std::string GlobalPrefix(const std::string& tag, const std::string& value,
                         const std::string& format) {
  // The result is an &uf call made from the tag, "#" and the value as converted for the format's
  // encoding, ending in a comma so that the format follows directly.
  return "&uf('+7W" + tag + "#" + TextForFormat(value, format) + "'),";
}

RunOutcome RunComputedTable(ServerLink& link, const OutputServices& services,
                            const TableServices& tables, const RunDescription& run,
                            const TableOutput& table, const std::vector<std::string>& smfLines,
                            std::string* writtenFile) {
  ComputedRun computed(link, services, tables, run, table);
  return computed.Run(smfLines, writtenFile);
}

}  // namespace korva
