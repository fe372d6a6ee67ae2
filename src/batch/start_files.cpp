/*
 * Builds the menus of the print and statistics pages from start-up files fetched through the
 * server link. LoadPrintPage fetches its four files in one group request and decodes their line
 * breaks. It finds each file by cache key, then fetches every table's header file in a second
 * group request whose codes come from the table menu. FindListEntry and FindTableEntry later match
 * names against the built entries using the same upper-case conversion.
 */
#include "batch/start_files.h"

#include <QCoreApplication>

#include "batch/message_numbers.h"
#include "format/record.h"
#include "link/line_breaks.h"
#include "link/menu_file.h"
#include "link/prompts.h"
#include "link/resource_cache.h"
#include "link/server_link.h"
#include "link/wire.h"
#include "platform/text.h"

namespace korva {
namespace {

// The decoded text of a fetched file, or null when the group fetch did not
// bring it.
const std::string* FindFetched(const std::vector<std::string>& specs,
                               const std::vector<std::string>& decoded, const std::string& spec) {
  // Specs are compared through CacheKey, the key the header texts are stored under too. When fewer
  // texts than specs came back, the specs past the last text count as not fetched.
  std::string key = CacheKey(spec);
  for (size_t i = 0; i < specs.size() && i < decoded.size(); ++i)
    if (CacheKey(specs[i]) == key) return &decoded[i];
  return nullptr;
}

// The menu item to select: the remembered one while the menu still has it,
// else the first; none (-1) in an empty menu.
int RememberedIndex(int remembered, size_t count) {
  if (count == 0) return -1;
  // A remembered index of 5 in a three-item menu selects item 0, and so does a negative one.
  return remembered >= 0 && static_cast<size_t>(remembered) < count ? remembered : 0;
}

}  // namespace

std::string UpperCode(const std::string& code) {
  // Text that is not valid UTF-8 is upper-cased byte by byte through the Windows-1251 table.
  if (IsValidUtf8(code)) return Utf8ToUpper(code);
  auto table = CodePage::Windows1251().UpperTable();
  std::string out = code;
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

std::string DisplayText(const std::string& text) {
  return DecodeForDisplay(text, CodePage::Windows1251());
}

std::string BuildUpperCaseTable(const std::vector<std::string>* lines) {
  std::string table;
  // An empty file falls back to the code page's table, just as a missing one does.
  if (lines != nullptr && !lines->empty()) {
    std::string text;
    for (const std::string& line : *lines) text.append(line).append("\n");
    return ReadUpperCaseTable(text);
  }
  auto upper = CodePage::Windows1251().UpperTable();
  // Byte 0 is left out, so the fallback table has 255 entries, entry c-1 holding the upper case of
  // byte c.
  for (int c = 1; c <= 255; ++c) table += static_cast<char>(upper[static_cast<size_t>(c)]);
  return table;
}

bool LoadPrintPage(ServerLink& link, const StartFiles& files, Prompts& prompts,
                   const MessageText& message, PrintPage& page) {
  // The page is reset first, so a failed load keeps no menus from an earlier one.
  page = PrintPage{};
  const std::string& db = files.database;
  std::string ucSpec = "0.." + files.ucTabName + ".TAB";
  std::string tabSpec = "10." + db + "." + files.tabMnu;
  std::string pftSpec = "10." + db + "." + files.pftMnu;
  std::string selSpec = "10." + files.nameCmpl + "." + files.selTab;
  std::vector<std::string> specs = {ucSpec, tabSpec, pftSpec, selSpec};
  std::vector<std::string> texts;
  link.GetTextResources(specs, texts);
  std::vector<std::string> decoded;
  for (const std::string& t : texts) decoded.push_back(DecodeLineBreaks(t));

  // The upper-case table is built before the table-menu check, so it exists even when the load
  // returns false.
  const std::string* uc = FindFetched(specs, decoded, ucSpec);
  std::vector<std::string> ucLines;
  if (uc) ucLines = SplitLines(*uc);
  page.upperCaseTable = BuildUpperCaseTable(uc ? &ucLines : nullptr);

  const std::string* tab = FindFetched(specs, decoded, tabSpec);
  if (tab == nullptr) {
    page.tableMenuMissing = true;
    prompts.ShowMessage(
        message(msg::kCaptionWarning),
        QCoreApplication::translate("korva::StartUp", "Не задан список таблиц").toStdString(),
        PromptIcon::kError);
    return false;
  }
  // tableCodes and tableItems grow together, one of each per menu entry, so an index into one is
  // valid in the other.
  for (const MenuEntry& e : ReadMenuFile(SplitLines(*tab))) {
    std::string code = UpperCode(e.code);
    page.tableCodes.push_back(code);
    page.tableItems.push_back(DisplayText(code + " - " + e.text));
  }
  page.tableIndex = RememberedIndex(files.printTabIndex, page.tableItems.size());

  if (const std::string* pft = FindFetched(specs, decoded, pftSpec)) {
    std::string prefix = UpperCode(files.hiddenListPrefix);
    for (const MenuEntry& e : ReadMenuFile(SplitLines(*pft))) {
      std::string code = UpperCode(e.code);
      // Entries whose upper-cased code begins with the upper-cased hidden prefix are kept out of
      // the list menu; an empty prefix hides nothing.
      if (!prefix.empty() && code.rfind(prefix, 0) == 0) continue;
      page.listItems.push_back(DisplayText(code + " - " + e.text));
    }
  }
  page.listIndex = RememberedIndex(files.printListIndex, page.listItems.size());

  if (const std::string* sel = FindFetched(specs, decoded, selSpec))
    page.tableParameterLines = SplitLines(*sel);

  // One header spec per table code, in menu order; each answer is stored under its spec's cache
  // key.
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

int FindListEntry(const PrintPage& page, const std::string& name) {
  std::string wanted = UpperCode(DisplayText(name));
  for (size_t i = 0; i < page.listItems.size(); ++i) {
    const std::string& entry = page.listItems[i];
    // The entry's name is its text up to the first blank, upper-cased again before the comparison.
    if (UpperCode(entry.substr(0, entry.find(' '))) == wanted) return static_cast<int>(i);
  }
  return -1;
}

int FindTableEntry(const PrintPage& page, const std::string& name) {
  // Compares with the stored codes, not with the displayed "code - text" items.
  std::string wanted = UpperCode(DisplayText(name));
  for (size_t i = 0; i < page.tableCodes.size(); ++i)
    if (page.tableCodes[i] == wanted) return static_cast<int>(i);
  return -1;
}

void LoadStatPage(ServerLink& link, const StartFiles& files, const MessageText& message,
                  StatPage& page) {
  page = StatPage{};
  std::vector<std::string> lines;
  // A statistics menu the link does not return as valid leaves statItems empty; the sort list is
  // filled either way.
  if (link.GetTextResource(10, files.database, files.sttMnu, lines) == ServerLink::kValid) {
    for (const MenuEntry& e : ReadMenuFile(lines))
      page.statItems.push_back(DisplayText(e.code + " - " + e.text));
  }
  // The same four message numbers as kStatSortMessages, in the same order, so a row's sortIndex
  // points into this list.
  for (int n : {39, 666, 773, 774}) page.sortItems.push_back(message(n));
}

}  // namespace korva
