// The questions and messages the link (and the rest of the program) puts to
// the user. The workstation answers them with message boxes; tools answer
// from their options; tests script the answers.
//
// Texts are UTF-8.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

enum class PromptIcon { kQuestion, kExclamation, kWarning, kError, kInformation };

class Prompts {
 public:
  virtual ~Prompts() = default;
  // A task-modal Yes/No question; true for Yes.
  virtual bool AskYesNo(std::string_view caption, std::string_view text) = 0;
  // The server link's question whether to repeat a call to the server that
  // failed; No gives the run (or the program) up. Asked as any other question
  // unless the answerer treats it apart (the batch mode reports it).
  virtual bool AskRetry(std::string_view caption, std::string_view text) {
    return AskYesNo(caption, text);
  }
  // A task-modal message with an OK button.
  virtual void ShowMessage(std::string_view caption, std::string_view text, PromptIcon icon) = 0;
};

// Answers from a script and remembers what it was asked. When the script is
// used up every question gets the default answer.
class ScriptedPrompts : public Prompts {
 public:
  struct Entry {
    std::string caption;
    std::string text;
    bool question = false;
  };

  explicit ScriptedPrompts(bool defaultAnswer = false) : defaultAnswer_(defaultAnswer) {}

  void SetNextAnswer(bool yes) { answers_.push_back(yes); }
  void SetDefaultAnswer(bool yes) { defaultAnswer_ = yes; }

  bool AskYesNo(std::string_view caption, std::string_view text) override;
  void ShowMessage(std::string_view caption, std::string_view text, PromptIcon icon) override;

  const std::vector<Entry>& Log() const { return log_; }
  std::vector<std::string> Questions() const;
  std::vector<std::string> Messages() const;
  void ClearLog() { log_.clear(); }

 private:
  bool defaultAnswer_;
  std::deque<bool> answers_;
  std::vector<Entry> log_;
};

}  // namespace korva
