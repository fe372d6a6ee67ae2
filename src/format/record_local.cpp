#include "format/record_local.h"

#include <string>

#include "platform/text.h"

namespace korva {

namespace {

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// A character that continues a name, as the scanner reads names.
bool ContinuesName(unsigned char c, const std::array<unsigned char, 256>& upper) {
  const unsigned char u = upper[c];
  return IsDigit(c) || (u >= 'A' && u <= 'Z');
}

}  // namespace

// The test looks at characters, not at tokens. The evaluator reads a field's
// indentation character by character, skipping whatever stands before a
// digit, so a scan of the text from its start does not always see the tokens
// a run sees: a quote skipped there would make a scan take the rest for a
// literal and miss a "G1" after it. Every place where the scanner could
// start one of the tokens that reach beyond the record counts instead,
// inside literals too. A format that only mentions one in a literal ("p. 1 l."
// ends in an "l" the scanner could read as the function L) is then formatted
// on one engine, as every format used to be, which is never wrong.
bool FormatReadsOnlyItsRecord(std::string_view text, const std::array<unsigned char, 256>& upper) {
  const size_t size = text.size();
  auto at = [&](size_t i) { return i < size ? static_cast<unsigned char>(text[i]) : 0; };
  auto isLetter = [&](size_t i) {
    const unsigned char u = upper[at(i)];
    return u >= 'A' && u <= 'Z';
  };
  auto nameEndsAt = [&](size_t i) { return !ContinuesName(at(i), upper); };
  // A name reads every letter and digit that follows its first letter, so a
  // letter after two name characters ("mhL", "vaL") is inside a name, not
  // the start of one. The one token that may end in a letter right before
  // another letter is an escape literal closed by a letter ("!AAL"), and
  // the letter after "^" (looked at below as the character before last).
  bool letterClosesLiterals = false;
  for (size_t i = 0; i + 1 < size; ++i)
    if (at(i) == '!' && isLetter(i + 1)) letterClosesLiterals = true;
  auto mayStartName = [&](size_t i) {
    return letterClosesLiterals || i < 2 || !isLetter(i - 1) || !ContinuesName(at(i - 2), upper);
  };
  // "&uf('K" or "&dididu('K" (a literal right after the parenthesis): the
  // menu look-up, whose argument the library takes by its first letter.
  auto isMenuLookup = [&](size_t amp) {
    std::string name;
    size_t i = amp + 1;
    while (ContinuesName(at(i), upper) && name.size() < 7)
      name += static_cast<char>(upper[at(i++)]);
    if (name != "UF" && name != "DIDIDU") return false;
    if (at(i) != '(' || (at(i + 1) != '\'' && at(i + 1) != '`')) return false;
    return AsciiUpper(static_cast<char>(at(i + 2))) == 'K';
  };
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = at(i);
    const unsigned char u = upper[c];
    // "&name" functions but the menu look-up; the byte that hands the rest
    // to the server.
    if ((u == '&' && !isMenuLookup(i)) || c == 0x1C) return false;
    // Global variables: "G" with its number right after it.
    if (u == 'G' && IsDigit(at(i + 1))) return false;
    // The dictionary look-up L(...) and the other record's REF(...).
    if (u == 'L' && nameEndsAt(i + 1) && mayStartName(i)) return false;
    if (u == 'R' && upper[at(i + 1)] == 'E' && upper[at(i + 2)] == 'F' && nameEndsAt(i + 3) &&
        mayStartName(i))
      return false;
  }
  return true;
}

}  // namespace korva
