#include "batch/output_destination.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <system_error>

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

}  // namespace

std::optional<std::string> ScriptedSaveDialog::Choose(const SaveDialogOptions& options) {
  shown_.push_back(options);
  if (answers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

std::string ResultDocument(const std::vector<std::string>& resultLines) {
  return RtfUnescape(RichEditRtf(Joined(resultLines)));
}

std::optional<std::string> ChooseOutputFile(const OutputServices& services,
                                            const std::string& title, const std::string& workdir) {
  SaveDialogOptions options;
  options.title = title;
  options.initialDirectory = workdir;
  for (;;) {
    std::optional<std::string> chosen = services.saveDialog.Choose(options);
    if (!chosen) return std::nullopt;
    std::error_code ec;
    std::filesystem::path path(*chosen);
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return chosen;
    if (std::filesystem::remove(path, ec) && !ec) return chosen;
    services.prompts.ShowMessage(services.message(msg::kCaptionError),
                                 services.message(msg::kCannotDelete), PromptIcon::kInformation);
  }
}

OutputOutcome SaveDocumentAs(const OutputServices& services, const std::string& path,
                             const std::vector<std::string>& resultLines) {
  if (!WriteWholeFile(path, ResultDocument(resultLines))) {
    TellNotWritten(services, path);
    return OutputOutcome::kFailed;
  }
  std::string question =
      services.message(msg::kSavedIn) + "  " + path + "  " + services.message(msg::kOpenIt);
  if (services.prompts.AskYesNo(services.message(msg::kCaptionError), question))
    services.shell.Open(path);
  return OutputOutcome::kWritten;
}

OutputOutcome OutputToRtfFile(const OutputServices& services, const std::string& title,
                              const std::string& workdir,
                              const std::vector<std::string>& resultLines,
                              std::string* chosenPath) {
  std::optional<std::string> path = ChooseOutputFile(services, title, workdir);
  if (!path) return OutputOutcome::kCancelled;
  if (chosenPath) *chosenPath = *path;
  return SaveDocumentAs(services, *path, resultLines);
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
