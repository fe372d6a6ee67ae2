// The log-in of a run: the link's settings, the registration with "A" and
// the judgement of its return code, with the refusals the user is shown.
// Plain logic over the link and the prompts, shared by the window's start
// timer and the batch mode.
#pragma once

#include <string>

#include "batch/output_services.h"

namespace korva {

class Prompts;
class ServerLink;

struct LogInSettings {
  std::string host;
  std::string port = "6666";
  std::string user;
  std::string password;
  bool waitNoModal = false;
  bool webServer = false;
  std::string webCgi;    // empty: the gateway path the link already holds
  std::string language;  // of the server's documents; empty: the server's default
};

struct LogInResult {
  enum Kind {
    kNoAnswer,  // no valid answer: the window stays open without a registration
    kRefused,   // the server refused; the user has seen why, the window closes
    kLoggedIn,
  };
  Kind kind = kNoAnswer;
  int code = 0;
  std::string refusal;  // the text shown for a refusal
};

// Hands the link its settings, registers and judges the return code. A
// refusal is shown (caption message 138); one that leaves the registration
// in doubt is undone with "B".
LogInResult LogIn(ServerLink& link, const LogInSettings& settings, Prompts& prompts,
                  const MessageText& message);

}  // namespace korva
