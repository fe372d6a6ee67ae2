/*
 * Answers each question with the oldest queued answer, or with the default once the queue is
 * empty. Every question and message is logged in call order, and Questions and Messages filter
 * that one log by its question flag.
 */
#include "link/prompts.h"

namespace korva {

bool ScriptedPrompts::AskYesNo(std::string_view caption, std::string_view text) {
  log_.push_back({std::string(caption), std::string(text), true});
  // A question answered by the default is still logged, so tests can count every question asked.
  if (answers_.empty()) return defaultAnswer_;
  bool answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedPrompts::ShowMessage(std::string_view caption, std::string_view text, PromptIcon) {
  log_.push_back({std::string(caption), std::string(text), false});
}

std::vector<std::string> ScriptedPrompts::Questions() const {
  std::vector<std::string> out;
  for (const Entry& entry : log_)
    if (entry.question) out.push_back(entry.text);
  return out;
}

std::vector<std::string> ScriptedPrompts::Messages() const {
  std::vector<std::string> out;
  for (const Entry& entry : log_)
    if (!entry.question) out.push_back(entry.text);
  return out;
}

}  // namespace korva
