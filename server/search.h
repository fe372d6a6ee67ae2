// The search language of the workstation's users, evaluated over a
// dictionary:
//   expression -> and-term { "+" and-term }           (or)
//   and-term   -> factor { ("*" | "^") factor }       (and, and not)
//   factor     -> "(" expression ")" | term
//   term       -> '"' text '"' ["$"] | text up to an operator, parenthesis or quote
// A term's text is trimmed of blanks; a final "$" (inside or outside the
// quotes) asks for every term that begins with the rest. "*" and "^" bind
// tighter than "+"; operators of one level go left to right. An empty
// alternative of "+" ("+A", "A++B") finds nothing and is allowed, so that
// texts joined with "+" from lists with empty lines still search.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::server {

inline constexpr int kErrSearchSyntax = -300;

// The sorted MFNs a term finds; `truncated` asks for every term beginning
// with `term`.
using TermLookup = std::function<std::vector<int32_t>(std::string_view term, bool truncated)>;

struct SearchResult {
  int code = 0;  // 0, or kErrSearchSyntax
  size_t errorPosition = 0;
  std::vector<int32_t> mfns;  // ascending, distinct
};

SearchResult EvaluateSearch(std::string_view expression, const TermLookup& lookup);

}  // namespace korva::server
