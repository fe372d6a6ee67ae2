// RtfDocument: the RTF answers of printed tables, lists and statistics.
//
// The document is pure ASCII (other characters as "\uN?") and comes as
// lines. The workstation turns every break between answer lines into a
// "\par" of an outer document before it strips that document away again; a
// stray "\par" inside a table row would break the table. So every line but
// the last ends by opening the ignorable group "{\*\korvabreak" and every
// line but the first closes it: the "\par" lands inside a group readers skip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva::server {

// UTF-8 text as RTF body text (characters that are not UTF-8 are read as
// Windows-1251). A line break becomes "\line".
std::string RtfText(std::string_view text);

// True when text is one balanced RTF group ("{\..." to its closing "}"),
// which cells and entries copy as they stand.
bool IsRtfGroup(std::string_view text);

// Colours of the document's colour table, for cell backgrounds and frames.
inline constexpr int kNoColour = 0;
inline constexpr int kBarColour = 1;    // a distribution bar
inline constexpr int kWhiteColour = 2;  // the gap between bars of adjacent rows

// How a cell is framed: with thin lines, not at all, or (bars) with a white
// gap above and below, so that the bars of adjacent rows stand apart.
enum class CellFrame { kLines, kNone, kGap };

// One cell of a table row: its text (or RTF group), its relative width, its
// background and its frame.
struct RtfCell {
  std::string text;
  int width = 1;
  int background = kNoColour;
  CellFrame frame = CellFrame::kLines;
  bool alignRight = false;  // numbers
};

class RtfDocument {
 public:
  RtfDocument(int fontSizePoints = 10, bool landscape = false);

  // Usable width of the page in twips.
  int PageWidth() const { return pageWidth_; }

  void Heading(std::string_view text);
  // `spaceBefore` in twips sets a paragraph off from what precedes it.
  void Paragraph(std::string_view text, bool bold = false, int spaceBefore = 0);

  // A table row; widths are relative and shared out over the page width.
  // Cells that are RTF groups (IsRtfGroup) are taken as they stand.
  void TableRow(const std::vector<std::string>& cells, const std::vector<int>& widths,
                bool bold = false);
  // A row of cells each with its own width, background and frame; the
  // widths are relative and shared out over the page width.
  void TableRow(const std::vector<RtfCell>& cells, bool bold = false);

  // The answer lines of the whole document.
  std::vector<std::string> Finish();

 private:
  int pageWidth_;
  std::string header_;
  std::vector<std::string> body_;
};

}  // namespace korva::server
