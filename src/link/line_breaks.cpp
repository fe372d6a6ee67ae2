/*
 * Maps each CR and LF byte to its one-byte code and back, leaving every other byte and the length
 * as they are. The string forms copy their input and run the in-place loop on the copy.
 */
#include "link/line_breaks.h"

namespace korva {

void EncodeLineBreaksInPlace(char* buffer, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\r')
      buffer[i] = kEncodedCr;
    else if (buffer[i] == '\n')
      buffer[i] = kEncodedLf;
  }
}

void DecodeLineBreaksInPlace(char* buffer, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == kEncodedCr)
      buffer[i] = '\r';
    else if (buffer[i] == kEncodedLf)
      buffer[i] = '\n';
  }
}

std::string EncodeLineBreaks(std::string_view text) {
  std::string out(text);
  EncodeLineBreaksInPlace(out.data(), out.size());
  return out;
}

std::string DecodeLineBreaks(std::string_view text) {
  std::string out(text);
  DecodeLineBreaksInPlace(out.data(), out.size());
  return out;
}

}  // namespace korva
