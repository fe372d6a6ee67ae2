/*
 * Logs in over the link. LogIn sets the link's options, connects and registers as "P", and sorts
 * the return code into logged-in, refused with a shown reason, or no answer. Only an unrecognised
 * or non-numeric code undoes the registration.
 */
#include "batch/log_in.h"

#include <QCoreApplication>

#include "batch/message_numbers.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "link/wire.h"

namespace korva {
namespace {

std::string Translated(const char* text) {
  return QCoreApplication::translate("korva::StartUp", text).toStdString();
}

}  // namespace

LogInResult LogIn(ServerLink& link, const LogInSettings& settings, Prompts& prompts,
                  const MessageText& message) {
  link.SetWaitNoModal(settings.waitNoModal);
  link.SetWebServer(settings.webServer);
  link.SetLanguage(settings.language);
  if (!settings.webCgi.empty()) link.SetGatewayPath(settings.webCgi);

  ResultList answer;
  LogInResult result;
  // A link-level failure returns kNoAnswer with code 0 and shows nothing.
  if (link.ConnectAndRegister(settings.host, settings.port, "P", settings.user, settings.password,
                              answer) != ServerLink::kValid)
    return result;

  // An empty answer counts as a non-numeric code and falls through to the generic refusal below.
  std::optional<int32_t> code = answer.empty() ? std::nullopt : ParseDecimal(answer[0].text);
  bool isNumber = code.has_value();
  result.code = code.value_or(0);
  // value_or(0) also gives 0 for a code that is not a number, so the isNumber test keeps such a
  // code from logging in.
  if (isNumber && result.code == 0) {
    result.kind = LogInResult::kLoggedIn;
    return result;
  }
  result.kind = LogInResult::kRefused;
  bool undo = false;
  if (isNumber && result.code == kRegTooManyClients) {
    result.refusal = message(msg::kTooManyClients);
  } else if (isNumber && result.code == kRegNoWorkstation) {
    result.refusal = Translated(QT_TRANSLATE_NOOP("korva::StartUp", "Нет доступа к АРМу."));
  } else if (isNumber && result.code == kRegBadUser) {
    result.refusal = message(msg::kBadUser);
  } else {
    // Also a return code that is no number: the registration's state is
    // unknown, so it is undone like any other failed one.
    result.refusal = Translated(QT_TRANSLATE_NOOP("korva::StartUp", "Ошибка при регистрации."));
    undo = true;
  }
  prompts.ShowMessage(message(msg::kCaptionError), result.refusal, PromptIcon::kError);
  // The message is shown before the unregistering, and the answer to "B" is not looked at.
  if (undo) {
    ResultList ignored;
    link.UnregisterClient(settings.user, ignored);
  }
  return result;
}

}  // namespace korva
