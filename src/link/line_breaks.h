// Multi-line texts travel as one line: CR becomes byte 0x1F and LF byte 0x1E.
// Server files, records in requests, statistics definitions and the Sexp
// configuration value use it. Every other byte is left alone and the length
// never changes, so the in-place forms work on any buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korva {

inline constexpr char kEncodedCr = 0x1F;
inline constexpr char kEncodedLf = 0x1E;

std::string EncodeLineBreaks(std::string_view text);
std::string DecodeLineBreaks(std::string_view text);
// In place on a buffer of `size` bytes (a zero-terminated buffer passes its
// length without the zero).
void EncodeLineBreaksInPlace(char* buffer, size_t size);
void DecodeLineBreaksInPlace(char* buffer, size_t size);

}  // namespace korva
