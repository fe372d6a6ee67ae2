#include "app/start_up.h"

#include <QCoreApplication>
#include <sstream>

#include "app/ini_file.h"
#include "app/message_table.h"
#include "app/settings.h"
#include "batch/message_numbers.h"
#include "link/line_breaks.h"
#include "link/menu_file.h"
#include "link/prompts.h"
#include "link/resource_cache.h"
#include "link/server_link.h"
#include "platform/text.h"

namespace korva {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The decoded text of a fetched file, or null when the group fetch did not
// bring it.
const std::string* FindFetched(const std::vector<std::string>& specs,
                               const std::vector<std::string>& decoded, const std::string& spec) {
  std::string key = CacheKey(spec);
  for (size_t i = 0; i < specs.size() && i < decoded.size(); ++i)
    if (CacheKey(specs[i]) == key) return &decoded[i];
  return nullptr;
}

// The menu item to select: the remembered one while the menu still has it,
// else the first; none (-1) in an empty menu.
int RememberedIndex(int remembered, size_t count) {
  if (count == 0) return -1;
  return remembered >= 0 && static_cast<size_t>(remembered) < count ? remembered : 0;
}

}  // namespace

std::string UpperCode(const std::string& code) {
  if (IsValidUtf8(code)) return Utf8ToUpper(code);
  auto table = CodePage::Windows1251().UpperTable();
  std::string out = code;
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

std::string DisplayText(const std::string& text) {
  return DecodeForDisplay(text, CodePage::Windows1251());
}

LogInResult LogIn(ServerLink& link, IniFile& config, Prompts& prompts,
                  const MessageTable& messages) {
  link.SetWaitNoModal(config.ReadBool("MAIN", "WaitNoModal", false));
  link.SetWebServer(config.ReadBool("MAIN", "WebServer", false));
  link.SetGatewayPath(config.ReadString("MAIN", "WebCgi", link.GatewayPath()));

  std::string password = config.ReadString("MAIN", "UserPassword", "");
  config.WriteString("MAIN", "UserPassword", "");
  config.UpdateFile();

  ResultList answer;
  std::string user = config.ReadString("MAIN", "UserName", "");
  std::string port = config.ReadString("Main", "ServerPort", "6666");
  std::string host = config.ReadString("Main", "ServerIP", "");
  LogInResult result;
  if (link.ConnectAndRegister(host, port, "P", user, password, answer) != ServerLink::kValid)
    return result;

  bool isNumber = false;
  result.code = answer.empty() ? 0 : ParseDecimal(answer[0].text, isNumber);
  if (isNumber && result.code == 0) {
    result.kind = LogInResult::kLoggedIn;
    return result;
  }
  result.kind = LogInResult::kRefused;
  bool undo = false;
  if (isNumber && result.code == -3336) {
    result.refusal = messages.Message(1013);
  } else if (isNumber && result.code == -3338) {
    result.refusal =
        QCoreApplication::translate("korva::StartUp", "Нет доступа к АРМу.").toStdString();
  } else if (isNumber && result.code == -3333) {
    result.refusal = messages.Message(944);
  } else {
    // Also a return code that is no number: the registration's state is
    // unknown, so it is undone like any other failed one.
    result.refusal =
        QCoreApplication::translate("korva::StartUp", "Ошибка при регистрации.").toStdString();
    undo = true;
  }
  prompts.ShowMessage(messages.Message(msg::kCaptionError), result.refusal, PromptIcon::kError);
  if (undo) {
    ResultList ignored;
    link.UnregisterClient(config.ReadString("MAIN", "UserName", ""), ignored);
  }
  return result;
}

std::string BuildUpperCaseTable(const std::vector<std::string>* lines) {
  std::string table;
  if (lines != nullptr && !lines->empty()) {
    for (const std::string& line : *lines) {
      size_t pos = 0;
      while (pos <= line.size()) {
        size_t end = line.find(' ', pos);
        if (end == std::string::npos) end = line.size();
        bool ok = false;
        int n = ParseDecimal(line.substr(pos, end - pos), ok);
        if (ok && n >= 1 && n <= 255) table += static_cast<char>(n);
        pos = end + 1;
      }
    }
    return table;
  }
  auto upper = CodePage::Windows1251().UpperTable();
  for (int c = 1; c <= 255; ++c) table += static_cast<char>(upper[static_cast<size_t>(c)]);
  return table;
}

bool LoadPrintPage(ServerLink& link, const IniFile& config, ShellSettings& settings,
                   Prompts& prompts, const MessageTable& messages, PrintPage& page) {
  page = PrintPage{};
  const std::string& db = settings.dbname;
  std::string ucSpec = "0.." + config.ReadString("MAIN", "UCTabName", "zuriucw") + ".TAB";
  std::string tabSpec = "10." + db + "." + config.ReadString("MAIN", "TabMnu", "");
  std::string pftSpec = "10." + db + "." + config.ReadString("MAIN", "PftMnu", "pftw.mnu");
  std::string selSpec = "10." + settings.nameCmpl + "." + settings.selTab;
  std::vector<std::string> specs = {ucSpec, tabSpec, pftSpec, selSpec};
  std::vector<std::string> texts;
  link.GetTextResources(specs, texts);
  std::vector<std::string> decoded;
  for (const std::string& t : texts) decoded.push_back(DecodeLineBreaks(t));

  const std::string* uc = FindFetched(specs, decoded, ucSpec);
  std::vector<std::string> ucLines;
  if (uc) ucLines = LinesOf(*uc);
  settings.upperCaseTable = BuildUpperCaseTable(uc ? &ucLines : nullptr);

  const std::string* tab = FindFetched(specs, decoded, tabSpec);
  if (tab == nullptr) {
    page.tableMenuMissing = true;
    prompts.ShowMessage(
        messages.Message(msg::kCaptionWarning),
        QCoreApplication::translate("korva::StartUp", "Не задан список таблиц").toStdString(),
        PromptIcon::kError);
    return false;
  }
  for (const MenuEntry& e : ReadMenuFile(LinesOf(*tab))) {
    std::string code = UpperCode(e.code);
    page.tableCodes.push_back(code);
    page.tableItems.push_back(DisplayText(code + " - " + e.text));
  }
  page.tableIndex = RememberedIndex(settings.printTabIndex, page.tableItems.size());

  if (const std::string* pft = FindFetched(specs, decoded, pftSpec)) {
    std::string prefix = UpperCode(config.ReadString("Main", "KKKPriz", "!KKK"));
    for (const MenuEntry& e : ReadMenuFile(LinesOf(*pft))) {
      std::string code = UpperCode(e.code);
      if (!prefix.empty() && code.rfind(prefix, 0) == 0) continue;
      page.listItems.push_back(DisplayText(code + " - " + e.text));
    }
  }
  page.listIndex = RememberedIndex(settings.printListIndex, page.listItems.size());

  if (const std::string* sel = FindFetched(specs, decoded, selSpec))
    page.tableParameterLines = LinesOf(*sel);

  std::vector<std::string> headerSpecs;
  for (const std::string& code : page.tableCodes)
    headerSpecs.push_back("10." + db + "." + code + ".HDR");
  if (!headerSpecs.empty()) {
    std::vector<std::string> headers;
    link.GetTextResources(headerSpecs, headers);
    for (size_t i = 0; i < headerSpecs.size() && i < headers.size(); ++i)
      page.headerTexts[CacheKey(headerSpecs[i])] = DecodeLineBreaks(headers[i]);
  }
  return true;
}

void LoadStatPage(ServerLink& link, const IniFile& config, const ShellSettings& settings,
                  const MessageTable& messages, StatPage& page) {
  page = StatPage{};
  std::vector<std::string> lines;
  if (link.GetTextResource(10, settings.dbname, config.ReadString("MAIN", "SttMnu", "stt.mnu"),
                           lines) == ServerLink::kValid) {
    for (const MenuEntry& e : ReadMenuFile(lines))
      page.statItems.push_back(DisplayText(e.code + " - " + e.text));
  }
  for (int n : {39, 666, 773, 774}) page.sortItems.push_back(messages.Message(n));
}

}  // namespace korva
