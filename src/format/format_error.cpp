/*
 * Turns an error code and a byte offset in the scanned format text into a message, a file, line
 * and column, and a one-line context with a caret position. Pieces map offsets of the scanned text
 * back to where each part came from. LocateFormatError picks the piece that holds the offset and
 * counts on from it, and SplicePieces uses it to keep that map right when part of the text is
 * replaced. Columns and context reach count UTF-8 characters, not bytes.
 */
#include "format/format_error.h"

#include <algorithm>

#include "format/engine.h"

namespace korva {

namespace {

// UTF-8 continuation bytes have the top bits 10, and every other byte begins a character, so
// counting these bytes counts code points.
bool StartsCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The characters the context shows on each side of the place.
constexpr int kContextReach = 40;

}  // namespace

// An unknown code gives an empty view.
std::string_view FormatErrorMeaning(int code) {
  switch (code) {
    case kErrNestedGroup:
      return "a repeat group inside a repeat group";
    case kErrThenMissing:
      return "THEN is missing after the condition";
    case kErrParenMissing:
      return "\")\" is missing";
    case kErrBadOperand:
      return "this cannot start an operand of an expression";
    case kErrWrongType:
      return "an operand of the wrong type (number, text or condition)";
    case kErrBadRef:
      return "REF needs a record number, \",\" and a format";
    case kErrTooManyPrefixes:
      return "more than 1000 prefix items before one field";
    case kErrFiMissing:
      return "FI is missing at the end of the condition";
    case kErrPlusWithoutLiteral:
      return "\"+\" after a field must be followed by a |repeatable| literal";
    case kErrSurplusFi:
      return "FI without IF";
    case kErrSTooLong:
      return "the argument of S is too long";
    case kErrTooManyRepeats:
      return "a repeat group repeated more than 5000 times";
    case kErrFNotNumeric:
      return "an argument of F is not a number";
    case kErrNotTextFunction:
      return "a function that gives a number or a condition used as a statement";
    case kErrNotSelector:
      return "the argument of A or P must be a field";
    case kErrDivisionByZero:
      return "division by zero";
    case kErrSyntax:
      return "a character the format language does not know, or an item that cannot start here";
    case kErrStackEmpty:
      return "a value was needed and there was none";
    case kErrTooDeep:
      return "conditions or parentheses nested deeper than 500 levels";
    case kErrOutputTooLarge:
      return "the output grew beyond 64 MiB";
    case kErrServerNeeded:
      return "the format can only be evaluated by the server";
    default:
      return {};
  }
}

FormatErrorPlace LocateFormatError(const FormatSource& source, std::string_view text,
                                   size_t offset) {
  offset = std::min(offset, text.size());
  // The last piece that holds the place; at the very end, the last one with
  // text in it (empty lines after the last item do not count).
  const FormatSource::Piece* piece = nullptr;
  for (const FormatSource::Piece& p : source.pieces) {
    if (p.at < offset || (p.at == offset && offset < text.size())) piece = &p;
  }
  if (!piece && !source.pieces.empty()) piece = &source.pieces.front();

  FormatErrorPlace place;
  size_t from = 0;
  if (piece) {
    place.file = piece->file;
    place.line = piece->line;
    place.column = piece->column;
    from = std::min(piece->at, offset);
  }
  for (size_t i = from; i < offset; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else if (StartsCharacter(text[i])) {
      ++place.column;
    }
  }

  // The context: the scanned line around the place, kContextReach
  // characters on each side at most.
  size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  // When the offset is 0, the search starts at byte 0 and may find a newline at the place itself.
  // The check against the offset then keeps the line start at 0.
  lineStart = lineStart == std::string_view::npos || lineStart >= offset ? 0 : lineStart + 1;
  size_t lineEnd = std::min(text.find('\n', offset), text.size());
  size_t begin = offset;
  for (int n = 0; begin > lineStart && n < kContextReach;) {
    --begin;
    if (StartsCharacter(text[begin])) ++n;
  }
  size_t end = offset;
  // The walk stops on the leading byte of the character after the 40th, so the last character
  // shown keeps all its bytes. The backward walk likewise ends on a leading byte.
  for (int n = 0; end < lineEnd && n <= kContextReach;) {
    if (StartsCharacter(text[end]) && ++n > kContextReach) break;
    ++end;
  }
  for (size_t i = begin; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Control bytes become blanks so the context stays on one line. The caret counts the
    // characters shown before the place.
    place.context.push_back(c < 0x20 || c == 0x7F ? ' ' : text[i]);
    if (i < offset && StartsCharacter(text[i])) ++place.caret;
  }
  return place;
}

void SplicePieces(FormatSource& source, std::string_view text, size_t from, size_t to,
                  size_t length, const std::vector<FormatSource::Piece>& inserted) {
  // Located in the text as it was before the splice, so the text after the replaced range resumes
  // at its old file, line and column.
  FormatErrorPlace after = LocateFormatError(source, text, to);
  std::vector<FormatSource::Piece> pieces;
  pieces.reserve(source.pieces.size() + inserted.size() + 1);
  for (const FormatSource::Piece& p : source.pieces)
    if (p.at < from) pieces.push_back(p);
  for (const FormatSource::Piece& p : inserted)
    pieces.push_back({from + p.at, p.file, p.line, p.column});
  if (to < text.size()) pieces.push_back({from + length, after.file, after.line, after.column});
  // Pieces past the range shift by the change in length: from 5, to 8 and length 10 move a piece
  // at 12 to 19. Pieces inside the range, and one exactly at `to`, are dropped.
  for (const FormatSource::Piece& p : source.pieces)
    if (p.at > to) pieces.push_back({p.at - to + from + length, p.file, p.line, p.column});
  source.pieces = std::move(pieces);
}

}  // namespace korva
