/*
 * Marks each table cell of an HTML document with the spreadsheet import's attributes. It scans a
 * lower-cased copy for "<tr" and "<td" and copies the original text through to the output. For
 * each cell, the inner markup is reduced to its shown text and tested for a number. The attributes
 * are then inserted right after "<td", ahead of the tag's own attributes. A row start only resets
 * the flag that keeps the row's first cell as text.
 */
#include "batch/spreadsheet_cells.h"

#include <algorithm>
#include <cctype>

namespace korva {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "<td" and "<tr" only when the tag's name ends there ("<track" is none).
bool TagNameEnds(std::string_view lower, size_t at) {
  return at >= lower.size() || IsSpace(lower[at]) || lower[at] == '>' || lower[at] == '/';
}

// The text a cell shows: its markup dropped, the non-breaking spaces as
// blanks, trimmed.
std::string CellText(std::string_view inner) {
  std::string text;
  bool inTag = false;
  for (char c : inner) {
    if (c == '<')
      inTag = true;
    else if (c == '>')
      inTag = false;
    else if (!inTag)
      text += IsSpace(c) ? ' ' : c;
  }
  std::string spaced;
  // Each form of non-breaking space, as an entity or as its UTF-8 bytes, becomes one blank, so the
  // trim below removes it as well.
  for (size_t i = 0; i < text.size();) {
    size_t skip = 0;
    for (std::string_view nbsp : {"&nbsp;", "&#160;", "\xC2\xA0"})
      if (text.compare(i, nbsp.size(), nbsp) == 0) skip = nbsp.size();
    spaced += skip ? ' ' : text[i];
    i += skip ? skip : 1;
  }
  size_t first = spaced.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return spaced.substr(first, spaced.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<std::string> CellNumber(std::string_view text) {
  std::string value;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') value += '-';
    ++i;
  }
  size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) value += text[i++];
  size_t count = i - digits;
  // A lone "0" passes, and so does "0,5" (count 1, value "0.5"), but "05" and "00" do not.
  if (count == 0 || (count > 1 && text[digits] == '0')) return std::nullopt;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    value += '.';
    size_t fraction = ++i;
    while (i < text.size() && IsDigit(text[i])) value += text[i++];
    // A separator with no digits after it ("12." or "3,") is no number; "12,5" yields "12.5".
    if (i == fraction) return std::nullopt;
  }
  // Anything after the digits, a blank or a percent sign for instance, makes the text no number.
  if (i != text.size()) return std::nullopt;
  return value;
}

std::string MarkSpreadsheetCells(std::string_view html) {
  // Positions found in the lower-case copy index the original html as well, because the conversion
  // maps one byte to one byte.
  std::string lower(html);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string out;
  out.reserve(html.size() + html.size() / 8);
  size_t pos = 0;
  bool firstInRow = true;
  for (;;) {
    size_t row = lower.find("<tr", pos);
    size_t cell = lower.find("<td", pos);
    size_t next = std::min(row, cell);
    if (next == std::string::npos) break;
    size_t nameEnd = next + 3;
    out.append(html.substr(pos, nameEnd - pos));
    pos = nameEnd;
    // A match such as "<track" is copied through unchanged, and the search resumes after its three
    // characters.
    if (!TagNameEnds(lower, nameEnd)) continue;
    if (next == row) {
      firstInRow = true;
      continue;
    }
    size_t open = lower.find('>', nameEnd);
    // A cell without a closing "</td" ends the marking; the final append copies everything after
    // its "<td" unchanged.
    size_t close = open == std::string::npos ? open : lower.find("</td", open);
    if (close == std::string::npos) break;
    std::string text = CellText(html.substr(open + 1, close - open - 1));
    // The first cell after "<tr" is always text, even when it holds a number.
    std::optional<std::string> number = firstInRow ? std::nullopt : CellNumber(text);
    firstInRow = false;
    // sdval/sdnum as the office's own HTML export writes them; 1033 reads
    // the value with "." as the decimal point whatever the desktop's locale.
    if (number)
      out += " sdval=\"" + *number + "\" sdnum=\"1033;\"";
    else if (!text.empty())
      out += " sdnum=\"1033;0;@\"";
  }
  out.append(html.substr(pos));
  return out;
}

}  // namespace korva
