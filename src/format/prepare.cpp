// Preparation of a format text: the file it names, comments, the code page,
// include references. What comes out is what the scanner reads.
#include <string>

#include "format/engine.h"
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

std::string FormatEngine::PrepareFormat(std::string_view dbName, std::string_view formatText) {
  const CodePage& page = codePage_;
  // "!" marks UTF-8; anything else is workstation code-page text.
  auto toUtf8 = [&page](std::string_view text) {
    if (!text.empty() && text[0] == '!') return std::string(text.substr(1));
    return page.ToUtf8(text);
  };
  auto leadingMinus = [](std::string& text) {
    if (!text.empty() && text[0] == '-') text[0] = ',';
  };
  // A format file: comments cut line by line, lines joined with nothing.
  auto fetchFile = [&](std::string_view name) {
    std::string raw;
    if (host_) raw = host_->GetTextResource(dbName, name).value_or(std::string());
    std::string joined;
    size_t start = 0;
    while (start <= raw.size()) {
      size_t end = raw.find('\n', start);
      std::string_view line = std::string_view(raw).substr(
          start, end == std::string::npos ? std::string::npos : end - start);
      joined.append(line.substr(0, CommentStart(line)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    std::string text = toUtf8(joined);
    leadingMinus(text);
    ReplaceBytes(text, "\x1A\r", ',');
    return text;
  };

  std::string text;
  if (!formatText.empty() && formatText[0] == '@') {
    std::string name(formatText.substr(1));
    if (name.find('.') == std::string::npos) name += ".pft";
    text = fetchFile(name);
  } else {
    text = toUtf8(formatText);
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
    text.replace(open, close + 1 - open, fetchFile(name));
  }
  return text;
}

}  // namespace korva
