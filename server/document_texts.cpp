/*
 * Keeps the document texts in a map keyed by name, starting from built-in defaults. Load overlays
 * the key/value lines of system/texts_LL.txt on top of them, and Text looks up a key and
 * substitutes its argument.
 */
#include "server/document_texts.h"

#include "platform/files.h"
#include "platform/text.h"

namespace korva::server {

DocumentTexts::DocumentTexts()
    : texts_{{"STAT_HEADING", "Статистика: %1"},
             {"STAT_VALUE", "Значение"},
             {"STAT_COUNT", "Количество"},
             {"STAT_SHARE", "Доля, %"},
             {"STAT_OTHERS", "(другие: %1)"},
             {"STAT_TOTAL", "Всего: %1"},
             {"STAT_RECORDS", "Записей: %1"},
             {"FORM_TOTAL", "Итого"},
             {"FORM_NUMBER", "№"}} {}

// An empty language, a missing file or an unreadable file returns the built-in texts unchanged.
// File keys replace or add entries, and empty keys are dropped.
DocumentTexts DocumentTexts::Load(const DataDirectory& data, std::string_view language) {
  DocumentTexts texts;
  if (language.empty()) return texts;
  std::optional<std::filesystem::path> file =
      data.FindFile(0, {}, "texts_" + std::string(language) + ".txt");
  if (!file) return texts;
  std::optional<std::string> content = ReadWholeFile(*file);
  if (!content) return texts;
  ForEachKeyValueLine(*content, [&texts](const std::string& key, std::string_view value) {
    if (!key.empty()) texts.texts_[key] = std::string(value);
  });
  return texts;
}

// An unknown key yields the argument itself. Only the first "%1" is replaced: "STAT_RECORDS" with
// "12" gives the built-in text with "12" in place of "%1".
std::string DocumentTexts::Text(std::string_view key, std::string_view argument) const {
  auto it = texts_.find(key);
  if (it == texts_.end()) return std::string(argument);
  std::string text = it->second;
  size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

}  // namespace korva::server
