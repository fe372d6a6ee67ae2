#include "batch/output_destination.h"

#include <QCoreApplication>
#include <QString>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "batch/document_converter.h"
#include "batch/message_numbers.h"
#include "batch/rtf_unescape.h"
#include "batch/rtf_writer.h"
#include "link/prompts.h"

namespace korva {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

void TellNotWritten(const OutputServices& services, const std::string& path) {
  services.prompts.ShowMessage(
      services.message(msg::kCaptionError),
      QCoreApplication::translate("korva::OutputDestination", "Не удалось записать файл %1")
          .arg(QString::fromStdString(path))
          .toStdString(),
      PromptIcon::kError);
}

// "report.pdf" -> "report.rtf", or "report-2.rtf" and on when that exists:
// a file the user already has is never replaced by the fallback.
std::string FreeRtfNameBeside(const std::string& target) {
  std::filesystem::path stem = std::filesystem::path(target).replace_extension();
  std::error_code ec;
  std::filesystem::path candidate = stem;
  candidate += ".rtf";
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
    candidate = stem;
    candidate += "-" + std::to_string(n) + ".rtf";
  }
  return candidate.string();
}

std::string OnlyRtfWritten(const std::string& target, ConversionResult result,
                           const std::string& rtf) {
  QString why;
  switch (result) {
    case ConversionResult::kNoConverter:
      why = QCoreApplication::translate("korva::OutputDestination", "LibreOffice не найден");
      break;
    case ConversionResult::kTimedOut:
      why = QCoreApplication::translate(
          "korva::OutputDestination", "LibreOffice не закончил преобразование за отведённое время");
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

std::optional<std::string> ScriptedSaveDialog::Choose(const SaveDialogOptions& options) {
  shown_.push_back(options);
  if (answers_.empty()) return std::nullopt;
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  filterIndex_ = answer.filterIndex;
  return answer.name;
}

std::string ResultDocument(const std::vector<std::string>& resultLines) {
  return RtfUnescape(RichEditRtf(Joined(resultLines)));
}

std::optional<DocumentTarget> ChooseOutputFile(const OutputServices& services,
                                               const std::string& title,
                                               const std::string& workdir) {
  SaveDialogOptions options;
  options.title = title;
  options.initialDirectory = workdir;
  options.filter = DocumentFilter();
  for (;;) {
    std::optional<std::string> chosen = services.saveDialog.Choose(options);
    if (!chosen) return std::nullopt;
    DocumentTarget target = ResolveDocumentTarget(*chosen, services.saveDialog.FilterIndex());
    std::error_code ec;
    std::filesystem::path path(target.path);
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return target;
    if (std::filesystem::remove(path, ec) && !ec) return target;
    services.prompts.ShowMessage(services.message(msg::kCaptionError),
                                 services.message(msg::kCannotDelete), PromptIcon::kInformation);
  }
}

OutputOutcome SaveDocumentAs(const OutputServices& services, const DocumentTarget& target,
                             const std::vector<std::string>& resultLines, bool alreadyRtf) {
  std::string document = alreadyRtf ? Joined(resultLines) : ResultDocument(resultLines);
  if (target.format == DocumentFormat::kRtf) {
    if (!WriteWholeFile(target.path, document)) {
      TellNotWritten(services, target.path);
      return OutputOutcome::kFailed;
    }
  } else {
    // The RTF waits beside the target while it is converted, and stays there
    // only when it is all the user gets.
    std::string rtf = FreeRtfNameBeside(target.path);
    if (!WriteWholeFile(rtf, document)) {
      TellNotWritten(services, target.path);
      return OutputOutcome::kFailed;
    }
    ConversionResult result = services.converter
                                  ? services.converter->Convert(rtf, target.format, target.path)
                                  : ConversionResult::kNoConverter;
    if (result != ConversionResult::kConverted) {
      services.prompts.ShowMessage(services.message(msg::kCaptionError),
                                   OnlyRtfWritten(target.path, result, rtf), PromptIcon::kWarning);
      return OutputOutcome::kRtfOnly;
    }
    std::error_code ec;
    std::filesystem::remove(rtf, ec);
  }
  std::string question =
      services.message(msg::kSavedIn) + "  " + target.path + "  " + services.message(msg::kOpenIt);
  if (services.prompts.AskYesNo(services.message(msg::kCaptionError), question))
    services.shell.Open(target.path);
  return OutputOutcome::kWritten;
}

OutputOutcome OutputToFile(const OutputServices& services, const std::string& title,
                           const std::string& workdir, const std::vector<std::string>& resultLines,
                           std::string* writtenPath) {
  std::optional<DocumentTarget> target = ChooseOutputFile(services, title, workdir);
  if (!target) return OutputOutcome::kCancelled;
  OutputOutcome outcome = SaveDocumentAs(services, *target, resultLines);
  if (outcome == OutputOutcome::kWritten && writtenPath) *writtenPath = target->path;
  return outcome;
}

bool PrintWithWordBasic(const WordBasicFactory& factory, const std::string& file) {
  std::unique_ptr<WordBasic> word = factory ? factory() : nullptr;
  if (!word) return false;
  return word->FileNew() && word->InsertFile(file, 0) && word->FilePrint(0, file) &&
         word->FileClose(2) && word->FileExit();
}

OutputOutcome OutputToWordProcessor(const OutputServices& services, const std::string& workdir,
                                    const std::vector<std::string>& resultLines, bool alreadyRtf) {
  std::string file = workdir + "@@temp.rtf";
  std::string bytes = alreadyRtf ? Joined(resultLines) : ResultDocument(resultLines);
  if (!WriteWholeFile(file, bytes)) {
    TellNotWritten(services, file);
    return OutputOutcome::kFailed;
  }
  if (!PrintWithWordBasic(services.wordBasic, file) && !services.shell.Open(file)) {
    // Neither printed nor shown: at least say where the document is.
    services.prompts.ShowMessage(services.message(msg::kCaptionError),
                                 services.message(msg::kSavedIn) + "  " + file,
                                 PromptIcon::kInformation);
  }
  return OutputOutcome::kPrinted;
}

}  // namespace korva
