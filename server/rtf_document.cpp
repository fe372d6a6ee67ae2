/*
 * Builds an RTF document as a list of text lines. The constructor writes the header, which fixes
 * the page size and the font size. Heading, Paragraph and TableRow each append one body line, and
 * any cell or paragraph text goes through RtfText unless it is already one balanced RTF group.
 * Finish adds the closing brace and splits the document at body-line boundaries. Each line ends by
 * opening an ignorable group, and the next line starts by closing it. The lines therefore join
 * back into one valid document, and any break between them falls inside a group that readers skip.
 */
#include "server/rtf_document.h"

#include <algorithm>
#include <numeric>

#include "platform/text.h"

namespace korva::server {

namespace {

constexpr std::string_view kBreakOpen = "{\\*\\korvabreak";

void AppendUnit(std::string& out, char16_t unit) {
  out += "\\u";
  out += std::to_string(static_cast<int16_t>(unit));
  out += '?';
}

}  // namespace

// Output taken as RTF must be one balanced group from its first to its last
// character; anything else (a record's text that merely starts with "{\")
// is printed as text, so that record data cannot unbalance the document.
bool IsRtfGroup(std::string_view text) {
  // This cheap shape check runs before the scan.
  if (text.size() < 3 || text[0] != '{' || text[1] != '\\' || text.back() != '}') return false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      ++i;  // an escaped character or the first letter of a control word
      continue;
    }
    if (c == '{') ++depth;
    // Depth returning to zero before the last character means two groups side by side. For
    // example, "{\b a}{\b c}" reaches zero at index 5 and is rejected.
    if (c == '}' && --depth == 0 && i + 1 != text.size()) return false;
  }
  return depth == 0;
}

namespace {

std::string CellContent(std::string_view text) {
  return IsRtfGroup(text) ? std::string(text) : RtfText(text);
}

}  // namespace

std::string RtfText(std::string_view input) {
  std::string converted;
  // Text that is not valid UTF-8 is taken as Windows-1251 and converted before escaping.
  if (!IsValidUtf8(input)) {
    converted = CodePage::Windows1251().ToUtf8(input);
    input = converted;
  }
  std::string out;
  out.reserve(input.size() + 16);
  size_t pos = 0;
  while (pos < input.size()) {
    unsigned char c = static_cast<unsigned char>(input[pos]);
    if (c == '\r' || c == '\n') {
      out += "\\line ";
      // A CR LF pair gives one \line, not two.
      pos += (c == '\r' && pos + 1 < input.size() && input[pos + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c < 0x80) {
      // Backslashes and braces are escaped. Control characters other than tab and the line breaks
      // above are dropped.
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      if (c == '\t') {
        out += "\\tab ";
      } else if (c >= 0x20) {
        out += static_cast<char>(c);
      }
      ++pos;
      continue;
    }
    char32_t cp = DecodeUtf8(input, pos);
    // Code points above the BMP become a UTF-16 surrogate pair. U+1F600 gives 0xF600 after the
    // subtraction, and so 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit(out, static_cast<char16_t>(0xD800 + (cp >> 10)));
      AppendUnit(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      AppendUnit(out, static_cast<char16_t>(cp));
    }
  }
  return out;
}

RtfDocument::RtfDocument(int fontSizePoints, bool landscape) {
  // Sizes are in twips: an A4 sheet, with 1134-twip (2 cm) margins on every side. In portrait this
  // gives a text width of 11906 - 2268 = 9638.
  const int paperW = landscape ? 16838 : 11906;
  const int paperH = landscape ? 11906 : 16838;
  const int margin = 1134;
  pageWidth_ = paperW - 2 * margin;
  // Sizes outside 4..72 points fall back to 10. \fs counts half-points, hence the doubling.
  if (fontSizePoints < 4 || fontSizePoints > 72) fontSizePoints = 10;
  header_ =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049"
      "{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial;}}"
      "{\\colortbl;\\red68\\green114\\blue196;\\red255\\green255\\blue255;}"
      "\\paperw" +
      std::to_string(paperW) + "\\paperh" + std::to_string(paperH) +
      (landscape ? "\\landscape" : "") + "\\margl1134\\margr1134\\margt1134\\margb1134" +
      "\\uc1\\pard\\plain\\f0\\fs" + std::to_string(fontSizePoints * 2);
}

void RtfDocument::Heading(std::string_view text) {
  // The trailing \pard\plain resets the heading's centring, font and bold before the next
  // paragraph.
  body_.push_back("\\pard\\plain\\qc\\sb120\\sa240\\f1\\fs28\\b " + RtfText(text) +
                  "\\par\\pard\\plain");
}

void RtfDocument::Paragraph(std::string_view text, bool bold, int spaceBefore) {
  std::string line = "\\pard\\sa60 ";
  // spaceBefore is in twips; 0 or less adds no space before the paragraph.
  if (spaceBefore > 0) line = "\\pard\\sb" + std::to_string(spaceBefore) + "\\sa60 ";
  if (bold) line += "\\b ";
  line += CellContent(text);
  if (bold) line += "\\b0 ";
  line += "\\par";
  body_.push_back(std::move(line));
}

void RtfDocument::TableRow(const std::vector<std::string>& cells, const std::vector<int>& widths,
                           bool bold) {
  std::vector<RtfCell> row;
  row.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i)
    row.push_back({cells[i], i < widths.size() && widths[i] > 0 ? widths[i] : 1});
  TableRow(row, bold);
}

void RtfDocument::TableRow(const std::vector<RtfCell>& cells, bool bold) {
  long long total = 0;
  for (const RtfCell& cell : cells) total += std::max(cell.width, 1);
  std::string line = "\\trowd\\trgaph70\\trleft0";
  long long used = 0;
  for (const RtfCell& cell : cells) {
    used += std::max(cell.width, 1);
    if (cell.frame == CellFrame::kLines)
      line +=
          "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
          "\\clbrdrr\\brdrs\\brdrw10";
    if (cell.frame == CellFrame::kGap)
      line += "\\clbrdrt\\brdrs\\brdrw40\\brdrcf" + std::to_string(kWhiteColour) +
              "\\clbrdrb\\brdrs\\brdrw40\\brdrcf" + std::to_string(kWhiteColour);
    // A plain background colour: with a shading percentage LibreOffice
    // paints the cell black.
    if (cell.background != kNoColour) line += "\\clcbpat" + std::to_string(cell.background);
    // \cellx takes each cell's right edge, so edges are running totals scaled to the page width.
    // With widths 1 and 3 on 9638 twips, the edges fall at 2409 and 9638. The last edge always
    // reaches the full width. The product is taken in long long so it cannot overflow.
    line += "\\cellx" + std::to_string(pageWidth_ * used / total);
  }
  for (const RtfCell& cell : cells) {
    line += cell.alignRight ? "\\pard\\intbl\\qr " : "\\pard\\intbl ";
    if (bold) line += "\\b ";
    line += CellContent(cell.text);
    if (bold) line += "\\b0 ";
    line += "\\cell";
  }
  line += "\\row\\pard";
  body_.push_back(std::move(line));
}

std::vector<std::string> RtfDocument::Finish() {
  std::vector<std::string> lines;
  lines.reserve(body_.size() + 2);
  lines.push_back(header_);
  for (std::string& line : body_) lines.push_back(std::move(line));
  // This brace closes the \rtf1 group that the header opened.
  lines.push_back("}");
  // The body is emptied, so a later Finish yields only the header and the closing brace.
  body_.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) lines[i].insert(0, "}");
    if (i + 1 < lines.size()) lines[i] += kBreakOpen;
  }
  return lines;
}

}  // namespace korva::server
