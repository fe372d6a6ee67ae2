/*
 * Rewrites the escapes in one scan over a copy with a NUL appended, then cuts the copy at its
 * first NUL. After that it either drops the outer header or empties the first of two colour
 * tables. Outside that trimming, the result has the input's length.
 */
#include "batch/rtf_unescape.h"

namespace korva {

std::string RtfUnescape(std::string_view savedRtf) {
  constexpr char kCr = '\r';
  // The saved bytes with their terminating NUL: S counts it.
  std::string b(savedRtf);
  b.push_back('\0');
  const size_t s = b.size();
  size_t i = 0;
  while (i + 1 < s) {
    if (b[i] != '\\') {
      ++i;
    } else if (b[i + 1] == '{' || b[i + 1] == '}') {
      b[i] = kCr;
      i += 2;
    } else if (b[i + 1] == '\\') {
      // Outer bytes \\\{ become CR CR \{, the inner escaped brace. Three backslashes followed by
      // any other character are passed over unchanged.
      if (i + 3 < s && b[i + 2] == '\\') {
        if (b[i + 3] == '\\' || b[i + 3] == '{' || b[i + 3] == '}') {
          b[i] = kCr;
          b[i + 1] = kCr;
          i += 4;
        } else {
          i += 3;
        }
      } else {
        b[i] = kCr;
        i += 2;
      }
    } else {
      ++i;  // a control word of the outer document
    }
  }
  b.resize(b.find('\0'));

  static constexpr std::string_view kNested = "{\r\\rtf1";
  size_t p = b.find(kNested);
  // The result is the outer opening brace followed by everything from the nested \rtf1 on; the +2
  // skips the brace and the CR.
  if (p != std::string::npos) return b.substr(0, 1) + b.substr(p + 2);

  static constexpr std::string_view kColourTable = "\\colortbl";
  p = b.find(kColourTable);
  // This happens only when a second colour table exists. The first table is cut up to its closing
  // brace, which leaves an empty group.
  if (p != std::string::npos && b.find(kColourTable, p + 1) != std::string::npos) {
    size_t q = b.find('}', p);
    if (q != std::string::npos) b.erase(p, q - p);
  }
  return b;
}

}  // namespace korva
