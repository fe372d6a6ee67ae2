// Telling a format's author what went wrong: the meaning of each error code
// and the place of an error in the text the author wrote.
//
// Preparation joins a format file's lines, drops comments, converts the code
// page and splices included files in, so an offset into the scanned text
// means little by itself. A FormatSource, filled by preparation on request,
// records where each stretch of the scanned text came from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

struct FormatSource {
  // The scanned text from `at` on (up to the next piece) is `file`'s text
  // from `line`, `column` on. `file` is empty for a format given as text.
  struct Piece {
    size_t at;
    std::string file;
    int line;
    int column;
  };
  std::vector<Piece> pieces;  // ascending by `at`
  // Format files named ("@name" or an include) that could not be fetched, in
  // the order they were asked for; each counted as an empty format.
  std::vector<std::string> missingFiles;
};

struct FormatErrorPlace {
  std::string file;  // empty for a format given as text
  int line = 1;
  int column = 1;  // in characters, from 1
  // The scanned text around the place, on one line, control characters shown
  // as blanks; `caret` characters of it stand before the place.
  std::string context;
  int caret = 0;
};

// What an error code of format evaluation means, in one short sentence;
// empty for a code that is not one.
std::string_view FormatErrorMeaning(int code);

// The place of `offset` of the scanned text `text` that `source` describes.
// Without pieces the text counts as a format given as text.
FormatErrorPlace LocateFormatError(const FormatSource& source, std::string_view text,
                                   size_t offset);

// Records that bytes [from, to) of the scanned text `text` are about to be
// replaced by a text of `length` bytes whose own pieces are `inserted`.
void SplicePieces(FormatSource& source, std::string_view text, size_t from, size_t to,
                  size_t length, const std::vector<FormatSource::Piece>& inserted);

}  // namespace korva
