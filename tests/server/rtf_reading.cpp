#include "rtf_reading.h"

#include <cctype>

#include "platform/text.h"

namespace korva::server::test {

RtfBlocks ReadRtfBlocks(std::string_view rtf) {
  RtfBlocks blocks;
  std::vector<bool> skipStack;
  bool skip = false;
  std::string text;
  std::vector<std::string> row;
  char16_t high = 0;
  size_t i = 0;
  auto startsAt = [&](size_t pos, std::string_view word) {
    return rtf.substr(pos, word.size()) == word;
  };
  while (i < rtf.size()) {
    char c = rtf[i];
    if (c == '{') {
      skipStack.push_back(skip);
      size_t next = i + 1;
      while (next < rtf.size() && (rtf[next] == '\r' || rtf[next] == '\n')) ++next;
      if (startsAt(next, "\\*") || startsAt(next, "\\fonttbl") || startsAt(next, "\\colortbl"))
        skip = true;
      ++i;
      continue;
    }
    if (c == '}') {
      if (!skipStack.empty()) {
        skip = skipStack.back();
        skipStack.pop_back();
      }
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (!skip) text += c;
      ++i;
      continue;
    }
    if (i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
      if (!skip) text += rtf[i + 1];
      i += 2;
      continue;
    }
    size_t j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
    std::string word(rtf.substr(i + 1, j - i - 1));
    size_t k = j;
    if (k < rtf.size() && rtf[k] == '-') ++k;
    while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
    std::string param(rtf.substr(j, k - j));
    if (k < rtf.size() && rtf[k] == ' ') ++k;
    if (word.empty()) k = i + 2;  // a control symbol such as "\*"
    i = k;
    if (skip) continue;
    if (word == "u" && !param.empty()) {
      char16_t unit = static_cast<char16_t>(std::stoi(param));
      if (i < rtf.size() && rtf[i] == '?') ++i;
      if (unit >= 0xD800 && unit < 0xDC00) {
        high = unit;
        continue;
      }
      char32_t cp = unit;
      if (high != 0 && unit >= 0xDC00 && unit < 0xE000)
        cp = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00);
      high = 0;
      AppendUtf8(text, cp);
    } else if (word == "par") {
      if (!text.empty()) blocks.push_back({text});
      text.clear();
    } else if (word == "line") {
      text += '\n';
    } else if (word == "tab") {
      text += '\t';
    } else if (word == "cell") {
      row.push_back(text);
      text.clear();
    } else if (word == "row") {
      blocks.push_back(row);
      row.clear();
      text.clear();
    }
  }
  return blocks;
}

}  // namespace korva::server::test
