// The workstation's answers to the program's questions: message boxes, the
// file dialog and the shell, and the stand-ins the batch mode uses instead.
#pragma once

#include <string>
#include <vector>

#include "batch/output_services.h"
#include "link/prompts.h"

class QLocale;
class QWidget;

namespace korva {

// Qt's own texts (the message boxes' Yes and No, the file dialog) in the
// desktop's language, as the system's own dialogs would be. Replaces the
// translation installed before; false when Qt has none for the locale (the
// texts are then English).
bool InstallQtTranslations(const QLocale& locale);

// The program's own fixed texts (log-in refusals, the link's questions, the
// outputs' messages) in the desktop's language: they are written in Russian,
// and an English desktop gets the English edition compiled into the program.
// Replaces the translation installed before; false when the locale has no
// edition (its texts are then the Russian ones).
bool InstallProgramTranslations(const QLocale& locale);

class MessageBoxPrompts : public Prompts {
 public:
  bool AskYesNo(std::string_view caption, std::string_view text) override;
  void ShowMessage(std::string_view caption, std::string_view text, PromptIcon icon) override;
};

class FileSaveDialog : public SaveDialog {
 public:
  std::optional<std::string> Choose(const SaveDialogOptions& options) override;
  int FilterIndex() const override { return filterIndex_; }

 private:
  int filterIndex_ = 0;
};

class DesktopShellOpener : public ShellOpener {
 public:
  bool Open(const std::string& path) override;
};

// The batch mode: no person to ask. Questions get No (so nothing is opened
// and an unreachable server ends the run); messages go to stderr at once
// and are kept.
class BatchPrompts : public Prompts {
 public:
  bool AskYesNo(std::string_view caption, std::string_view text) override;
  bool AskRetry(std::string_view caption, std::string_view text) override;
  void ShowMessage(std::string_view caption, std::string_view text, PromptIcon icon) override;
  std::vector<std::string> messages;
};

}  // namespace korva
