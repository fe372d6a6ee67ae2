// What every picker window gets from the workstation: the server, the
// message file's texts, the localisation of a window (its "@N" captions and
// the configured font) and the dictionary settings. The workstation fills
// it once; the objects it points to must outlive the windows.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace korva {

class DialogServer;
class Prompts;

struct DialogEnv {
  DialogServer* server = nullptr;
  // Message N of the message file as UTF-8 (empty when it has none).
  std::function<std::string(int)> message;
  // Replaces the "@N" captions of a window and its controls and gives them
  // the configured font.
  std::function<void(QWidget*)> localize;
  // The task-modal message boxes (the worksheets' warning for a missing
  // file); none: the warning is not shown.
  Prompts* prompts = nullptr;
  int dictionPortion = 3;    // DictionPortion: pages one dictionary request brings
  bool dictionFast = false;  // DictionFast: buttons instead of a scroll bar

  std::string Message(int n) const { return message ? message(n) : std::string(); }
  void Localize(QWidget* window) const {
    if (localize) localize(window);
  }
};

}  // namespace korva
