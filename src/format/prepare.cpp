// Preparation of a format text: the file it names, comments, the code page,
// include references. What comes out is what the scanner reads.
#include <string>

#include "format/engine.h"
#include "format/format_error.h"
#include "platform/text.h"

namespace korva {

namespace {

constexpr char kIncludeOpen = '\x1C';
constexpr char kIncludeClose = '\x1D';
constexpr int kMaxIncludes = 101;

// Where a "/*" comment starts outside quoted parts ("...", '...', |...|).
size_t CommentStart(std::string_view text) {
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'' || c == '|') {
      quote = c;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      return i;
    }
  }
  return std::string_view::npos;
}

void ReplaceBytes(std::string& text, std::string_view bytes, char with) {
  for (char& c : text)
    if (bytes.find(c) != std::string_view::npos) c = with;
}

}  // namespace

std::string FormatEngine::PrepareFormat(std::string_view dbName, std::string_view formatText,
                                        FormatSource* source) {
  const CodePage& page = codePage_;
  auto leadingMinus = [](std::string& text) {
    if (!text.empty() && text[0] == '-') text[0] = ',';
  };
  // A format file: comments cut line by line, lines joined with nothing.
  // "!" in front of the joined text marks UTF-8, anything else is
  // workstation code-page text; a single-byte page converts line by line
  // as it would all at once, which lets each line keep its place.
  auto fetchFile = [&](std::string_view name, std::vector<FormatSource::Piece>* pieces) {
    std::optional<std::string> found;
    if (host_) found = host_->GetTextResource(dbName, name);
    if (!found && source) source->missingFiles.emplace_back(name);
    std::string_view raw = found ? std::string_view(*found) : std::string_view();
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= raw.size()) {
      size_t end = raw.find('\n', start);
      std::string_view line =
          raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
      lines.push_back(line.substr(0, CommentStart(line)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    bool utf8 = false;
    size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    if (first < lines.size() && lines[first][0] == '!') {
      utf8 = true;
      lines[first].remove_prefix(1);
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (pieces) {
        int column = utf8 && i == first ? 2 : 1;
        pieces->push_back({text.size(), std::string(name), static_cast<int>(i + 1), column});
      }
      if (utf8)
        text.append(lines[i]);
      else
        text.append(page.ToUtf8(lines[i]));
    }
    leadingMinus(text);
    ReplaceBytes(text, "\x1A\r", ',');
    return text;
  };

  std::vector<FormatSource::Piece>* pieces = source ? &source->pieces : nullptr;
  if (source) *source = {};
  std::string text;
  if (!formatText.empty() && formatText[0] == '@') {
    std::string name(formatText.substr(1));
    if (name.find('.') == std::string::npos) name += ".pft";
    text = fetchFile(name, pieces);
  } else {
    bool utf8 = !formatText.empty() && formatText[0] == '!';
    text = utf8 ? std::string(formatText.substr(1)) : page.ToUtf8(formatText);
    if (pieces) pieces->push_back({0, std::string(), 1, utf8 ? 2 : 1});
    leadingMinus(text);
    text.resize(std::min(text.size(), CommentStart(text)));
  }

  for (int round = 0; round < kMaxIncludes; ++round) {
    size_t open = text.find(kIncludeOpen);
    if (open == std::string::npos) break;
    size_t close = text.find(kIncludeClose, open + 1);
    if (close == std::string::npos) {
      text[open] = ',';
      continue;
    }
    std::string name = text.substr(open + 1, close - open - 1) + ".pft";
    std::vector<FormatSource::Piece> included;
    std::string replacement = fetchFile(name, source ? &included : nullptr);
    if (source) SplicePieces(*source, text, open, close + 1, replacement.size(), included);
    text.replace(open, close + 1 - open, replacement);
  }
  return text;
}

}  // namespace korva
