/*
 * Converts worksheet entry data between file formats and cell values. A "^"-marked subfield result
 * is spread over rows by their mark letters. A file parameter ("R", a kind, a filter) is parsed,
 * and the files picked under it become one cell value. A mask written in the file's mask syntax is
 * translated into the editor's. The functions share only the small string helpers below and keep
 * no state.
 */
#include "dialogs/worksheet_entry.h"

#include "format/record.h"
#include "functions/uf_helpers.h"
#include "link/wire.h"

namespace korva {
namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  // Both "/" and "\" count as separators, so Windows and Unix paths give the same name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Extension(const std::string& path) {
  // The extension is taken from the base name, so a dot in a directory gives none; "dir.v1/readme"
  // yields an empty extension.
  std::string name = BaseName(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += separator;
    text += lines[i];
  }
  return text;
}

}  // namespace

EntryDistribution DistributeEntryResult(std::string_view result,
                                        const std::vector<std::string>& marks) {
  EntryDistribution out;
  out.rows.resize(marks.size());
  size_t first = result.find('^');
  // With no "^" at all, the whole result is remaining and every row stays unset.
  out.remaining = std::string(result.substr(0, first));
  // "abc^Afoo^bbar" with marks {"a","b"} gives remaining "abc" and rows {"foo","bar"}. A "^" as
  // the last character ends the scan, and segments with no matching mark are dropped.
  for (size_t at = first; at != std::string_view::npos && at + 1 < result.size();) {
    char mark = LowerAscii(result[at + 1]);
    size_t next = result.find('^', at + 1);
    std::string_view text = result.substr(
        at + 2, next == std::string_view::npos ? std::string_view::npos : next - at - 2);
    // Every row with the mark gets the text, but only the first segment for a mark counts; later
    // repeats are ignored.
    for (size_t row = 0; row < marks.size(); ++row)
      if (!marks[row].empty() && LowerAscii(marks[row][0]) == mark && !out.rows[row])
        out.rows[row] = std::string(text);
    at = next;
  }
  return out;
}

FileParameter ParseFileParameter(std::string_view parameter) {
  FileParameter out;
  parameter = Trim(parameter);
  // "R2,*.txt" gives rFlag true, kind 2 and filter "*.txt". The filter is kept untrimmed, and a
  // missing or non-numeric kind stays empty.
  if (!parameter.empty() && (parameter.front() == 'R' || parameter.front() == 'r')) {
    out.rFlag = true;
    parameter.remove_prefix(1);
  }
  size_t comma = parameter.find(',');
  out.kind = ParseDecimal(Trim(parameter.substr(0, comma)));
  if (comma != std::string_view::npos) out.filter = std::string(parameter.substr(comma + 1));
  return out;
}

std::optional<std::string> PickedFilesValue(const FileParameter& parameter,
                                            const std::vector<PickedFile>& files) {
  // A kind outside 0 to 3 gives no value at all. With no files, the value is an empty string.
  if (!parameter.kind || *parameter.kind < 0 || *parameter.kind > 3) return std::nullopt;
  std::vector<std::string> entries;
  for (const PickedFile& file : files) {
    switch (*parameter.kind) {
      case 0:
        entries.push_back(BaseName(file.path));
        break;
      case 1:
        entries.push_back(file.path);
        break;
      case 2: {
        std::vector<std::string> lines = SplitLines(file.content);
        // The R flag joins each file's lines with spaces into one entry; otherwise each line is
        // its own entry.
        if (parameter.rFlag)
          entries.push_back(JoinLines(lines, " "));
        else
          entries.insert(entries.end(), lines.begin(), lines.end());
        break;
      }
      case 3:
        // Each file becomes "^A" plus its extension plus "^B" plus its percent-encoded content.
        entries.push_back("^A" + Extension(file.path) + "^B" +
                          uf::PercentEncodeBytes(file.content));
        break;
    }
  }
  std::string value = JoinLines(entries, "\r\n");
  // Trailing line breaks and spaces are stripped, including those from a file ending in empty
  // lines.
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
    value.pop_back();
  return value;
}

std::string EditorInputMask(std::string_view mask) {
  if (mask.empty()) return {};
  size_t first = mask.find(';');
  std::string_view pattern = mask.substr(0, first);
  char blank = '_';
  size_t last = mask.rfind(';');
  // The blank comes only from a third section: "0009;1;*" gives "9990;*", while "000;1" keeps "_".
  if (first != std::string_view::npos && last != first && last + 1 < mask.size())
    blank = mask[last + 1];
  // The file's mask characters are the other toolkit's: "0" a digit that
  // must be typed, "9" one that may be, and so on; anything else stands
  // for itself.
  std::string out;
  bool literal = false;
  for (char c : pattern) {
    // A character after "\" is kept escaped whatever it is.
    if (literal) {
      out += '\\';
      out += c;
      literal = false;
      continue;
    }
    switch (c) {
      case '\\':
        literal = true;
        break;
      case '0':
        out += '9';
        break;
      case '9':
        out += '0';
        break;
      case 'L':
        out += 'A';
        break;
      case 'l':
        out += 'a';
        break;
      case 'A':
        out += 'N';
        break;
      case 'a':
        out += 'n';
        break;
      case 'C':
        out += 'X';
        break;
      case 'c':
        out += 'x';
        break;
      case '#':
        out += '#';
        break;
      case '>':
      case '<':
        out += c;
        break;
      default:
        // Characters that have meaning in the output syntax are escaped so they stay literal; "!"
        // and "[" come out as "\!" and "\[".
        if (std::string_view("AaNnXx90DdHhBb#<>![]{}\\").find(c) != std::string_view::npos)
          out += '\\';
        out += c;
    }
  }
  return out + ";" + blank;
}

}  // namespace korva
