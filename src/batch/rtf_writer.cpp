/*
 * Builds, in one pass, the RTF a rich edit saves for plain UTF-8 text: a fixed header naming the
 * font, then each ASCII character as it stands or escaped, each line break as \par, and every
 * other character as signed UTF-16 units.
 */
#include "batch/rtf_writer.h"

#include "platform/text.h"

namespace korva {

std::string RichEditRtf(std::string_view utf8Text, std::string_view fontName) {
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 ";
  out += fontName;
  out += ";}}\r\n{\\colortbl ;\\red0\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
  size_t pos = 0;
  while (pos < utf8Text.size()) {
    unsigned char c = static_cast<unsigned char>(utf8Text[pos]);
    if (c == '\r' || c == '\n') {
      out += "\\par\r\n";
      // CR LF counts as one break, so "a\r\nb" gives one \par, while "\n\r" gives two.
      pos += (c == '\r' && pos + 1 < utf8Text.size() && utf8Text[pos + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c < 0x80) {
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      out += static_cast<char>(c);
      ++pos;
      continue;
    }
    char32_t cp = DecodeUtf8(utf8Text, pos);
    auto unit = [&out](char16_t u) {
      out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
    };
    if (cp >= 0x10000) {
      // For example, U+1F600 minus 0x10000 is 0xF600, which gives the units 0xD83D and 0xDE00.
      cp -= 0x10000;
      unit(static_cast<char16_t>(0xD800 + (cp >> 10)));
      unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      unit(static_cast<char16_t>(cp));
    }
  }
  out += "\\par\r\n}\r\n";
  return out;
}

}  // namespace korva
