// An answer read the plain way, a step at a time, as the reference the
// one-pass reading is checked against (tests and the answer fuzzer): cut
// the text at the first binary marker (and, through the gateway, at the
// first end marker), split it into lines, strip the gateway's wrapping.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "link/wire.h"
#include "platform/text.h"

namespace korva::plain {

struct Text {
  std::vector<std::string> lines;
  bool hasBinary = false;
  std::string binary;  // the bytes after the binary marker
};

inline Text ReadText(std::string_view received, bool webServer) {
  Text read;
  std::string_view text = received;
  size_t marker = received.find(kBinaryMarker);
  if (marker != std::string_view::npos) {
    text = received.substr(0, marker);
    read.hasBinary = true;
    std::string_view binary = received.substr(marker + kBinaryMarker.size());
    // Through the gateway the end marker follows the binary bytes.
    if (webServer) binary.remove_suffix(std::min(binary.size(), kEndMarker.size()));
    read.binary = binary;
  }
  if (webServer) {
    size_t end = text.find(kEndMarker);
    if (end != std::string_view::npos) text = text.substr(0, end);
  }
  read.lines = SplitLines(text);
  return read;
}

// Removes "HTTP/1.0" when it is line 0 and everything up to and including
// the first line equal to the start marker (any letter case).
inline void StripHttpLines(std::vector<std::string>& lines) {
  if (!lines.empty() && lines[0] == "HTTP/1.0") lines.erase(lines.begin());
  auto start = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return EqualsIgnoringAsciiCase(line, kStartMarker);
  });
  if (start != lines.end()) lines.erase(lines.begin(), start + 1);
}

}  // namespace korva::plain
