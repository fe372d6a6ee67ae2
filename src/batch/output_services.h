// What an output needs from the outside world, as interfaces the window
// fills with dialogs and the shell, and tests and the batch mode fill with
// scripted answers.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korva {

class Prompts;

struct SaveDialogOptions {
  std::string title;
  std::string defaultExtension = "rtf";
  std::string fileName;
  std::string initialDirectory;
  // "description|pattern" pairs joined by "|"; the first is chosen at first.
  std::string filter = "File RTF|*.rtf";
};

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // The chosen file, or nullopt for Cancel.
  virtual std::optional<std::string> Choose(const SaveDialogOptions& options) = 0;
  // The filter chosen when the last Choose answered with a file, counted
  // from 0 in the order of the options' filter.
  virtual int FilterIndex() const { return 0; }
};

// Answers with the names (and filters) it was given, in order; Cancel once
// they are used up. Remembers how it was shown.
class ScriptedSaveDialog : public SaveDialog {
 public:
  void SetNextFileName(std::string name, int filterIndex = 0) {
    answers_.push_back({std::move(name), filterIndex});
  }
  void SetNextCancel() { answers_.push_back({std::nullopt, 0}); }
  std::optional<std::string> Choose(const SaveDialogOptions& options) override;
  int FilterIndex() const override { return filterIndex_; }
  const std::vector<SaveDialogOptions>& Shown() const { return shown_; }

 private:
  struct Answer {
    std::optional<std::string> name;
    int filterIndex;
  };
  std::deque<Answer> answers_;
  std::vector<SaveDialogOptions> shown_;
  int filterIndex_ = 0;
};

// The shell's "open" of a document.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  virtual bool Open(const std::string& path) = 0;
};

class RecordingShellOpener : public ShellOpener {
 public:
  bool Open(const std::string& path) override {
    opened.push_back(path);
    return succeed;
  }
  std::vector<std::string> opened;
  bool succeed = true;
};

// The word processor's automation object. Each call returns false where the
// object would raise an error; the caller stops at the first.
class WordBasic {
 public:
  virtual ~WordBasic() = default;
  virtual bool FileNew() = 0;
  virtual bool InsertFile(const std::string& name, int confirmConversions) = 0;
  virtual bool FilePrint(int background, const std::string& fileName) = 0;
  virtual bool FileClose(int option) = 0;
  virtual bool FileExit() = 0;
  // Why the last call failed, in words for the user; empty when unknown.
  virtual std::string FailureReason() const { return {}; }
};

// Creates the automation object; null when there is none.
using WordBasicFactory = std::function<std::unique_ptr<WordBasic>()>;

// Message texts by number (UTF-8).
using MessageText = std::function<std::string(int)>;

class DocumentConverter;
class WorksheetService;

struct OutputServices {
  Prompts& prompts;
  SaveDialog& saveDialog;
  ShellOpener& shell;
  WordBasicFactory wordBasic;
  MessageText message;
  // Makes the formats other than RTF; null: only RTF can be written.
  DocumentConverter* converter = nullptr;
  // Asks the worksheets of tables and "#" lists; null: a run that needs one
  // says so and stops.
  WorksheetService* worksheets = nullptr;
};

}  // namespace korva
