/*
 * Rewrites the document text a format produced, working only on what follows the mark "&&&&&" when
 * there is one. ConvertMarkup runs two passes in a fixed order. The tag pass turns known letter
 * tags such as "[[b]]" into RTF control words or HTML elements and leaves every other bracket pair
 * in place. The reference pass then turns numeric pairs such as "[[5]]" into record links.
 * ApplyPostProcessing runs the requested clean-up steps over the same stretch.
 */
#include "format/markup.h"

#include <optional>

#include "platform/text.h"

namespace korva {

namespace {

constexpr std::string_view kMark = "&&&&&";

// The offset just past the first mark, or 0 when there is none, so that a text without the mark is
// handled whole.
size_t MarkupStart(std::string_view text) {
  size_t mark = text.find(kMark);
  return mark == std::string_view::npos ? 0 : mark + kMark.size();
}

enum class DocKind { None, Rtf, Html };

struct Colour {
  const char* html;
  int r, g, b;
};
// The index is the number of a "[[cN]]" tag. Entry 0 is used for numbers out of range, and in RTF
// it matches the colour table's empty first slot.
constexpr Colour kColours[17] = {
    {"#000000", 0, 0, 0},       {"#000000", 0, 0, 0},       {"#0000FF", 0, 0, 255},
    {"#00FFFF", 0, 255, 255},   {"#00FF00", 0, 255, 0},     {"#FF00FF", 255, 0, 255},
    {"#FF0000", 255, 0, 0},     {"#FFFF00", 255, 255, 0},   {"#FFFFFF", 255, 255, 255},
    {"#000080", 0, 0, 128},     {"#008080", 0, 128, 128},   {"#008000", 0, 128, 0},
    {"#800080", 128, 0, 128},   {"#800000", 128, 0, 0},     {"#808000", 128, 128, 0},
    {"#808080", 128, 128, 128}, {"#C0C0C0", 192, 192, 192},
};

std::string ColourTable() {
  std::string table = "{\\colortbl;";
  for (int i = 1; i <= 16; ++i)
    table += "\\red" + std::to_string(kColours[i].r) + "\\green" + std::to_string(kColours[i].g) +
             "\\blue" + std::to_string(kColours[i].b) + ";";
  return table + "}";
}

// One tag's replacement; false for a command letter that is not known.
bool TagReplacement(char letter, bool closing, std::string_view argument, DocKind kind,
                    std::string& out, bool& usedColour) {
  // Appends to `out`. The closing form of a colour or size tag writes no argument, and in RTF a
  // closed size always goes back to \fs16.
  bool rtf = kind == DocKind::Rtf;
  auto simple = [&](const char* htmlOpen, const char* htmlClose, const char* rtfOpen,
                    const char* rtfClose) {
    out += rtf ? (closing ? rtfClose : rtfOpen) : (closing ? htmlClose : htmlOpen);
    return true;
  };
  switch (letter) {
    case 'b': return simple("<b>", "</b>", "\\b ", "\\b0 ");
    case 'i': return simple("<i>", "</i>", "\\i ", "\\i0 ");
    case 'u': return simple("<u>", "</u>", "\\ul ", "\\ul0 ");
    case 'p': return simple("<sup>", "</sup>", "\\up ", "\\up0 ");
    case 'd': return simple("<sub>", "</sub>", "\\dn ", "\\dn0 ");
    case 'c': {
      if (closing) return simple("", "</font>", "", "\\cf0 ");
      // A number that does not parse, or lies outside 0..16, becomes 0. usedColour tells
      // ConvertTags to add the RTF colour table.
      int n = ParseDecimal(argument).value_or(0);
      if (n < 0 || n > 16) n = 0;
      usedColour = true;
      if (rtf)
        out += "\\cf" + std::to_string(n) + " ";
      else
        out += std::string("<font style=\"color: ") + kColours[n].html + "\">";
      return true;
    }
    case 's': {
      if (closing) return simple("", "</font>", "", "\\fs16 ");
      int n = ParseDecimal(argument).value_or(0);
      if (rtf)
        out += "\\fs" + std::to_string(n) + " ";
      else
        out += "<font style=\"font-size: " + std::to_string(n) + "pt\">";
      return true;
    }
    default:
      return false;
  }
}

void ConvertTags(std::string& text) {
  size_t start = MarkupStart(text);
  std::string_view rest = std::string_view(text).substr(start);
  if (rest.size() < 5 || rest.find("[[") == std::string_view::npos) return;
  DocKind kind = (rest[0] == '{' || rest[0] == '\\') ? DocKind::Rtf
                 : rest.substr(0, 3) == "</>"     ? DocKind::Html
                                                  : DocKind::None;
  if (kind == DocKind::None) return;
  std::string converted;
  converted.reserve(rest.size() + 64);
  bool convertedAny = false, usedColour = false;
  size_t i = 0;
  while (i < rest.size()) {
    size_t open = rest.find("[[", i);
    if (open == std::string_view::npos) break;
    converted.append(rest.substr(i, open - i));
    size_t close = rest.find("]]", open + 2);
    // An unclosed "[[" ends the scan, and it and everything after it are copied after the loop.
    if (close == std::string_view::npos) {
      i = open;
      break;
    }
    size_t letterAt = open + 2;
    // A "/" right after "[[" marks a closing tag. The letter comes next, and the bytes between the
    // letter and "]]" are the argument, so "[[c12]]" gives letter c and argument "12".
    bool closing = letterAt < close && rest[letterAt] == '/';
    if (closing) ++letterAt;
    char letter = letterAt < close ? rest[letterAt] : '\0';
    std::string_view argument = rest.substr(letterAt + 1, close > letterAt ? close - letterAt - 1 : 0);
    if (letterAt < close && TagReplacement(letter, closing, argument, kind, converted, usedColour)) {
      convertedAny = true;
      i = close + 2;
    } else {
      // An empty pair, an unknown letter or a digit such as "[[5]]" keeps its "[[" and scanning
      // resumes inside it, so the pair survives for ConvertRecordReferences.
      converted.append("[[");
      i = open + 2;
    }
  }
  if (i < rest.size()) converted.append(rest.substr(i));
  if (!convertedAny) return;
  // The table goes right after the first character, inside the opening group of a text that starts
  // with "{".
  if (kind == DocKind::Rtf && usedColour && !converted.empty()) converted.insert(1, ColourTable());
  // The text before the mark, and the mark, are kept as they were.
  text.replace(start, std::string::npos, converted);
}

void ConvertRecordReferences(std::string& text, const TDbRecord& record) {
  size_t start = MarkupStart(text);
  std::string_view head = std::string_view(text).substr(start);
  DocKind kind = (!head.empty() && head[0] == '{') ? DocKind::Rtf
                 : head.substr(0, 3) == "</>"     ? DocKind::Html
                                                  : DocKind::None;
  if (kind == DocKind::None) return;
  size_t i = start;
  for (;;) {
    size_t open = text.find("[[", i);
    if (open == std::string::npos) return;
    size_t close = text.find("]]", open + 2);
    if (close == std::string::npos) return;
    // Content that does not parse reads as 0, and a pair that reads as 0 is left in place.
    int n = ParseDecimal(std::string_view(text).substr(open + 2, close - open - 2)).value_or(0);
    if (n == 0) {
      i = close + 2;
      continue;
    }
    // RTF gets a plain " ... ". HTML gets a KORVA element with the record's MFN and the number:
    // MFN 42 and "[[5]]" give <KORVA TYPE="1" VALUE=",42,5">&nbsp;.
    std::string replacement =
        kind == DocKind::Rtf
            ? std::string(" ... ")
            : "<KORVA TYPE=\"1\" VALUE=\"," + std::to_string(RecordMfn(&record)) + "," +
                  std::to_string(n) + "\">&nbsp;";
    text.replace(open, close + 2 - open, replacement);
    i = open + replacement.size();
  }
}

}  // namespace

void ConvertMarkup(std::string& text, const TDbRecord& record) {
  ConvertTags(text);
  ConvertRecordReferences(text, record);
}

std::string RemoveRtfMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '{' || c == '}') continue;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= text.size()) break;  // a backslash at the very end goes
    char next = text[i + 1];
    if (next == '{' || next == '}' || next == '\\') {
      out.push_back(next);
      ++i;
      continue;
    }
    // A control word runs to the next backslash (which starts the next one)
    // or blank (which goes with it).
    size_t j = i + 1;
    while (j < text.size() && text[j] != '\\' && text[j] != ' ') ++j;
    // Stopping on the blank lets the loop's ++i skip it. Stopping before a backslash lets ++i land
    // on it, so the next control word is read.
    i = (j < text.size() && text[j] == ' ') ? j : j - 1;
  }
  return out;
}

std::string TidyPunctuation(std::string_view text) {
  std::string s(text);
  auto replaceAll = [&s](std::string_view from, std::string_view to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
      s.replace(p, from.size(), to);
  };
  replaceAll(".\\b0 .", ".\\b0 ");
  replaceAll(".</b>.", ".</b>");
  replaceAll(". - . - ", ". - ");
  replaceAll(". - \\par", "\\par");
  replaceAll(". - <br>", "<br>");
  replaceAll(". - \r", "\r");
  std::string out;
  out.reserve(s.size());
  // In a run of dots, exactly two become one, and any other run stays as it is, so "A.. B..."
  // gives "A. B...".
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '.') {
      out.push_back(s[i++]);
      continue;
    }
    size_t run = 0;
    while (i + run < s.size() && s[i + run] == '.') ++run;
    out.append(run == 2 ? 1 : run, '.');
    i += run;
  }
  return out;
}

std::string RemoveBracketMarkers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // Each "[[...]]" pair is dropped with its content. From an unclosed "[[" on, the text is kept,
  // so "a[[5]]b[[c" gives "ab[[c".
  while (i < text.size()) {
    size_t open = text.find("[[", i);
    size_t close = open == std::string_view::npos ? open : text.find("]]", open + 2);
    if (close == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, open - i));
    i = close + 2;
  }
  return out;
}

void ApplyPostProcessing(std::string& text, const PostProcessRequests& requests) {
  if (!requests.removeRtf && !requests.tidyPunctuation && !requests.removeBrackets) return;
  size_t start = MarkupStart(text);
  // When RTF removal is also requested, tidying sees text already stripped of control words, so
  // only its patterns without control words can still match.
  std::string body = text.substr(start);
  if (requests.removeRtf) body = RemoveRtfMarkup(body);
  if (requests.tidyPunctuation) body = TidyPunctuation(body);
  if (requests.removeBrackets) body = RemoveBracketMarkers(body);
  text.replace(start, std::string::npos, body);
}

}  // namespace korva
