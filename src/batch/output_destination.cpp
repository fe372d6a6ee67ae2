/*
 * Sends a result document to a file or to the word processor. The result lines are joined and
 * turned into RTF. For a file, ChooseOutputFile repeats the save dialog until it gets a usable
 * target that is free or removable. SaveDocumentAs then writes RTF directly, or writes a side RTF
 * and has LibreOffice convert it, and offers to open the result. For printing,
 * OutputToWordProcessor writes a scratch RTF in the work folder and drives a WordBasic made by the
 * factory; if printing fails, the document is kept under a free name and shown. Write failures are
 * explained by WhyNotWritten from errno and the state of the folder.
 */
#include "batch/output_destination.h"

#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "batch/document_converter.h"
#include "batch/message_numbers.h"
#include "batch/program_texts.h"
#include "batch/rtf_unescape.h"
#include "batch/rtf_writer.h"
#include "link/prompts.h"
#include "platform/text.h"

namespace korva {
namespace {

// The reason given comes from WhyNotWritten, from the folder's state and the errno value passed
// in.
void TellNotWritten(const OutputServices& services, const std::string& path, int error) {
  services.prompts.ShowMessage(
      services.message(msg::kCaptionError),
      OutputDestinationText(
          QT_TRANSLATE_NOOP("korva::OutputDestination", "Не удалось записать файл %1: %2"))
          .arg(QString::fromStdString(path), QString::fromStdString(WhyNotWritten(path, error)))
          .toStdString(),
      PromptIcon::kError);
}

// "report.pdf" -> "report.rtf", or "report-2.rtf" and on when that exists:
// a file the user already has is never replaced by the fallback.
std::string FreeRtfNameBeside(const std::string& target) {
  // replace_extension() with no argument drops the extension: "report.pdf" gives the stem
  // "report".
  std::filesystem::path stem = std::filesystem::path(target).replace_extension();
  std::error_code ec;
  std::filesystem::path candidate = stem;
  candidate += ".rtf";
  // symlink_status makes a dangling link count as taken, while a failed check counts as free; with
  // report.rtf and report-2.rtf present, the loop returns report-3.rtf.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
    candidate = stem;
    candidate += "-" + std::to_string(n) + ".rtf";
  }
  return candidate.string();
}

std::string OnlyRtfWritten(const std::string& target, ConversionResult result,
                           const std::string& rtf) {
  QString why;
  // kConverted shares the kFailed text only so that every enum value yields one.
  switch (result) {
    case ConversionResult::kNoConverter:
      why = QCoreApplication::translate("korva::OutputDestination", "LibreOffice не найден");
      break;
    case ConversionResult::kTimedOut:
      why = QCoreApplication::translate(
          "korva::OutputDestination", "LibreOffice не закончил преобразование за отведённое время");
      break;
    case ConversionResult::kNoSpreadsheet:
      why = QCoreApplication::translate(
          "korva::OutputDestination",
          "в LibreOffice не установлены электронные таблицы (LibreOffice Calc)");
      break;
    case ConversionResult::kFailed:
    case ConversionResult::kConverted:
      why = QCoreApplication::translate("korva::OutputDestination",
                                        "LibreOffice не смог преобразовать документ");
      break;
  }
  return QCoreApplication::translate("korva::OutputDestination",
                                     "Файл %1 не записан: %2. Записать можно только RTF; "
                                     "документ сохранён в файле %3")
      .arg(QString::fromStdString(target), why, QString::fromStdString(rtf))
      .toStdString();
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, int* error) {
  // errno is reset so that a failure which sets none reads as 0 and leads to the "reason unknown"
  // text.
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    out << bytes;
    out.close();
    // The close is checked as well, because buffered bytes are flushed there and a full disk can
    // show up only then.
    if (out) return true;
  }
  // error may be null when the caller only wants true or false.
  if (error) *error = errno;
  return false;
}

std::string WhyNotWritten(const std::string& path, int error) {
  std::filesystem::path file(path);
  std::filesystem::path folder = file.parent_path();
  // A bare file name means the current folder.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  QString name = QString::fromStdString(folder.string());
  // The folder's state is checked before errno: a missing folder, or a file in its place, is
  // reported whatever the error code says.
  if (!std::filesystem::exists(folder, ec))
    return OutputDestinationText(
               QT_TRANSLATE_NOOP("korva::OutputDestination",
                                 "папки %1 нет; выберите другую папку или создайте эту"))
        .arg(name)
        .toStdString();
  if (!std::filesystem::is_directory(folder, ec))
    return OutputDestinationText(
               QT_TRANSLATE_NOOP("korva::OutputDestination", "%1 — не папка, а файл"))
        .arg(name)
        .toStdString();
  // Permission errors are split: for an existing file the file itself is protected; otherwise the
  // folder refuses new files.
  if (error == EACCES || error == EPERM || error == EROFS) {
    if (std::filesystem::exists(file, ec))
      return OutputDestinationText(
                 QT_TRANSLATE_NOOP("korva::OutputDestination",
                                   "файл защищён от записи или нет прав на его изменение"))
          .toStdString();
    return OutputDestinationText(
               QT_TRANSLATE_NOOP("korva::OutputDestination",
                                 "нет прав на запись в папку %1; выберите другую папку"))
        .arg(name)
        .toStdString();
  }
  if (error == ENOSPC)
    return OutputDestinationText(
               QT_TRANSLATE_NOOP("korva::OutputDestination", "на диске нет места"))
        .toStdString();
  // Any other nonzero errno gives the system's own text for it.
  if (error != 0) return std::strerror(error);
  return OutputDestinationText(QT_TRANSLATE_NOOP("korva::OutputDestination", "причина неизвестна"))
      .toStdString();
}

std::string NoTablesForASpreadsheet(const std::string& path) {
  return OutputDestinationText(
             QT_TRANSLATE_NOOP("korva::OutputDestination",
                               "Файл %1 не записан: в списке нет таблиц, и электронной таблицей он "
                               "быть не может. Выберите формат документа: %2"))
      .arg(QString::fromStdString(path), QString::fromStdString(FormatExtensionList()))
      .toStdString();
}

// Records every request and answers from its queue in order; an empty queue acts as a cancel, and
// the filter index of the last answer is kept for FilterIndex.
std::optional<std::string> ScriptedSaveDialog::Choose(const SaveDialogOptions& options) {
  shown_.push_back(options);
  if (answers_.empty()) return std::nullopt;
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  filterIndex_ = answer.filterIndex;
  return answer.name;
}

std::string ResultDocument(const std::vector<std::string>& resultLines) {
  // The lines are joined with CR LF, wrapped as RichEdit RTF, and passed through RtfUnescape.
  return RtfUnescape(RichEditRtf(JoinCrLf(resultLines)));
}

std::optional<DocumentTarget> ChooseOutputFile(const OutputServices& services,
                                               const std::string& title, const std::string& workdir,
                                               bool withSpreadsheets) {
  SaveDialogOptions options;
  options.title = title;
  options.initialDirectory = workdir;
  // Without LibreOffice only RTF can be made: the other formats are not
  // offered, rather than refused after the whole run.
  const bool rtfOnly = services.converter && !services.converter->Available();
  options.filter = rtfOnly ? std::string("File RTF|*.rtf") : DocumentFilter(withSpreadsheets);
  for (;;) {
    std::optional<std::string> chosen = services.saveDialog.Choose(options);
    if (!chosen) return std::nullopt;
    DocumentTarget target = ResolveDocumentTarget(
        *chosen, rtfOnly ? 0 : services.saveDialog.FilterIndex(), withSpreadsheets);
    // A target that resolves to a format other than RTF is refused, and the dialog opens again.
    if (rtfOnly && target.format != DocumentFormat::kRtf) {
      services.prompts.ShowMessage(
          services.message(msg::kCaptionError),
          OutputDestinationText(
              QT_TRANSLATE_NOOP("korva::OutputDestination",
                                "Файл %1 не записан: файлы .%2 делает LibreOffice, а он не "
                                "установлен. Сохраните документ в формате RTF (.rtf)."))
              .arg(QString::fromStdString(target.path),
                   QString::fromStdString(InfoOf(target.format).extension))
              .toStdString(),
          PromptIcon::kInformation);
      continue;
    }
    if (IsSpreadsheet(target.format) && !withSpreadsheets) {
      services.prompts.ShowMessage(services.message(msg::kCaptionError),
                                   NoTablesForASpreadsheet(target.path), PromptIcon::kInformation);
      continue;
    }
    std::error_code ec;
    std::filesystem::path path(target.path);
    // A free path is returned as it is; an existing file is deleted first, so the write or
    // conversion does not meet it, and if it cannot be deleted the dialog comes back.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return target;
    if (std::filesystem::remove(path, ec) && !ec) return target;
    services.prompts.ShowMessage(services.message(msg::kCaptionError),
                                 services.message(msg::kCannotDelete), PromptIcon::kInformation);
  }
}

OutputOutcome SaveDocumentAs(const OutputServices& services, const DocumentTarget& target,
                             const std::vector<std::string>& resultLines, bool alreadyRtf) {
  // Lines marked alreadyRtf are only joined; other lines are made into RTF first.
  std::string document = alreadyRtf ? JoinCrLf(resultLines) : ResultDocument(resultLines);
  int error = 0;
  if (target.format == DocumentFormat::kRtf) {
    if (!WriteWholeFile(target.path, document, &error)) {
      TellNotWritten(services, target.path, error);
      return OutputOutcome::kFailed;
    }
  } else {
    // The RTF waits beside the target while it is converted, and stays there
    // only when it is all the user gets.
    std::string rtf = FreeRtfNameBeside(target.path);
    if (!WriteWholeFile(rtf, document, &error)) {
      TellNotWritten(services, target.path, error);
      return OutputOutcome::kFailed;
    }
    // No converter service counts the same as no LibreOffice.
    ConversionResult result = services.converter
                                  ? services.converter->Convert(rtf, target.format, target.path)
                                  : ConversionResult::kNoConverter;
    // On any conversion failure the side RTF stays, its name is given to the user, and the outcome
    // is kRtfOnly.
    if (result != ConversionResult::kConverted) {
      services.prompts.ShowMessage(services.message(msg::kCaptionError),
                                   OnlyRtfWritten(target.path, result, rtf), PromptIcon::kWarning);
      return OutputOutcome::kRtfOnly;
    }
    std::error_code ec;
    // The side RTF is removed only after a successful conversion; an error in removing it is
    // ignored.
    std::filesystem::remove(rtf, ec);
  }
  std::string question =
      services.message(msg::kSavedIn) + "  " + target.path + "  " + services.message(msg::kOpenIt);
  // A No answer, or a file that opens, ends quietly; only a failed open is reported.
  if (services.prompts.AskYesNo(services.message(msg::kCaptionError), question) &&
      !services.shell.Open(target.path)) {
    services.prompts.ShowMessage(
        services.message(msg::kCaptionError),
        OutputDestinationText(
            QT_TRANSLATE_NOOP("korva::OutputDestination",
                              "Документ не удалось открыть: на этом компьютере нет программы для "
                              "просмотра файлов этого вида. Документ сохранён в файле %1"))
            .arg(QString::fromStdString(target.path))
            .toStdString(),
        PromptIcon::kWarning);
  }
  return OutputOutcome::kWritten;
}

OutputOutcome OutputToFile(const OutputServices& services, const std::string& title,
                           const std::string& workdir, const std::vector<std::string>& resultLines,
                           std::string* writtenPath, bool withSpreadsheets) {
  std::optional<DocumentTarget> target =
      ChooseOutputFile(services, title, workdir, withSpreadsheets);
  if (!target) return OutputOutcome::kCancelled;
  OutputOutcome outcome = SaveDocumentAs(services, *target, resultLines);
  // The path is passed back only for a full write, not for an RTF-only fallback.
  if (outcome == OutputOutcome::kWritten && writtenPath) *writtenPath = target->path;
  return outcome;
}

PrintResult PrintWithWordBasic(const WordBasicFactory& factory, const std::string& file,
                               std::string* reason) {
  // An empty factory and a null product both count as no word processor.
  std::unique_ptr<WordBasic> word = factory ? factory() : nullptr;
  PrintResult result = PrintResult::kPrinted;
  // The calls run as FileNew, InsertFile, FilePrint, FileClose and FileExit and stop at the first
  // false, so a failure after FileNew skips the later calls.
  if (!word || !word->FileNew())
    result = PrintResult::kNoWordProcessor;
  else if (!(word->InsertFile(file, 0) && word->FilePrint(0, file) && word->FileClose(2) &&
             word->FileExit()))
    result = PrintResult::kNotPrinted;
  // The reason is asked of the same instance, and only after a failure; it may be empty.
  if (result != PrintResult::kPrinted && reason && word) *reason = word->FailureReason();
  return result;
}

OutputOutcome OutputToWordProcessor(const OutputServices& services, const std::string& workdir,
                                    const std::vector<std::string>& resultLines, bool alreadyRtf) {
  // The scratch name is fixed, so each print truncates and reuses the same file.
  std::string file = workdir + "@@temp.rtf";
  std::string bytes = alreadyRtf ? JoinCrLf(resultLines) : ResultDocument(resultLines);
  int error = 0;
  if (!WriteWholeFile(file, bytes, &error)) {
    TellNotWritten(services, file, error);
    return OutputOutcome::kFailed;
  }
  std::string reason;
  PrintResult printed = PrintWithWordBasic(services.wordBasic, file, &reason);
  std::error_code ec;
  if (printed == PrintResult::kPrinted) {
    // The printer has its own copy now; the scratch file is not left behind.
    std::filesystem::remove(file, ec);
    return OutputOutcome::kPrinted;
  }
  // The person asked for paper: say why there is none, and keep the
  // document under a name of its own (the scratch name would be taken by
  // the next print), whether the viewer shows it or not.
  std::string kept = FreeRtfNameBeside(workdir + "unprinted.rtf");
  std::filesystem::rename(file, kept, ec);
  // If the rename fails, the document stays under the scratch name and that name is the one
  // reported.
  if (ec) kept = file;
  QString why;
  // A reason from the word processor takes precedence over the generic texts.
  if (!reason.empty())
    why = OutputDestinationText(
              QT_TRANSLATE_NOOP("korva::OutputDestination", "Документ не напечатан: %1."))
              .arg(QString::fromStdString(reason));
  else if (printed == PrintResult::kNoWordProcessor)
    why = OutputDestinationText(
        QT_TRANSLATE_NOOP("korva::OutputDestination",
                          "Документ не напечатан: не найден текстовый процессор "
                          "(LibreOffice)."));
  else
    why = OutputDestinationText(
        QT_TRANSLATE_NOOP("korva::OutputDestination",
                          "Документ не напечатан: текстовый процессор не смог его "
                          "напечатать (принтер не настроен?)."));
  // Viewing is tried whatever the cause, and the message says whether the document opened.
  QString where = services.shell.Open(kept)
                      ? OutputDestinationText(QT_TRANSLATE_NOOP(
                            "korva::OutputDestination", "Он открыт для просмотра; файл: %1"))
                      : OutputDestinationText(
                            QT_TRANSLATE_NOOP("korva::OutputDestination",
                                              "Открыть его для просмотра тоже не удалось: нет "
                                              "программы для файлов RTF. Документ сохранён в "
                                              "файле %1"));
  services.prompts.ShowMessage(services.message(msg::kCaptionError),
                               (why + " " + where.arg(QString::fromStdString(kept))).toStdString(),
                               PromptIcon::kWarning);
  // kPrinted is returned after a failed print too, once the user has been told and the document is
  // kept, so SendToDestination counts it as output.
  return OutputOutcome::kPrinted;
}

}  // namespace korva
