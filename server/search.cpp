/*
 * Evaluates a search expression by recursive descent, turning each term into the sorted MFN list
 * the caller's lookup gives and combining the lists as sorted sets while it parses. Expression,
 * AndTerm, Factor and Term share one position in the text. The first failure fixes the error
 * position, and every later step stops on the failed flag.
 */
#include "server/search.h"

#include <algorithm>
#include <iterator>

namespace korva::server {

namespace {

using MfnList = std::vector<int32_t>;

// Nesting deeper than this is refused rather than allowed to exhaust the stack.
constexpr int kMaxDepth = 200;

class SearchParser {
 public:
  SearchParser(std::string_view text, const TermLookup& lookup) : text_(text), lookup_(lookup) {}

  // Text left over after a complete expression, such as the ")" in "A)", is an error at its
  // position. On any error the MFNs found so far are dropped.
  SearchResult Run() {
    SearchResult result;
    MfnList mfns = Expression(0);
    SkipBlanks();
    if (!failed_ && pos_ < text_.size()) Fail();
    if (failed_) {
      result.code = kErrSearchSyntax;
      result.errorPosition = errorPos_;
      return result;
    }
    result.mfns = std::move(mfns);
    return result;
  }

 private:
  // Only the first failure sets the position, so later failures while unwinding do not move it.
  void Fail() {
    if (!failed_) errorPos_ = pos_;
    failed_ = true;
  }
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // An operand may start with anything but an operator or ")": plain text, a quote or "(" all
  // count.
  bool AtOperand() {
    SkipBlanks();
    if (pos_ >= text_.size()) return false;
    char c = text_[pos_];
    return c != '+' && c != '*' && c != '^' && c != ')';
  }

  // expression -> and-term { "+" and-term }
  MfnList Expression(int depth) {
    MfnList result;
    bool first = true;
    while (!failed_) {
      if (AtOperand()) {
        MfnList part = AndTerm(depth);
        MfnList merged;
        std::set_union(result.begin(), result.end(), part.begin(), part.end(),
                       std::back_inserter(merged));
        result = std::move(merged);
      } else if (first && (pos_ >= text_.size() || text_[pos_] != '+')) {
        Fail();  // nothing at all where an expression must stand
        break;
      }
      first = false;
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == '+') {
        ++pos_;
        continue;
      }
      break;
    }
    return result;
  }

  // and-term -> factor { ("*" | "^") factor }
  MfnList AndTerm(int depth) {
    MfnList result = Factor(depth);
    while (!failed_) {
      SkipBlanks();
      if (pos_ >= text_.size()) break;
      char op = text_[pos_];
      if (op != '*' && op != '^') break;
      ++pos_;
      // An operator needs an operand after it, so "A*" and "A*+B" fail.
      if (!AtOperand()) {
        Fail();
        break;
      }
      MfnList right = Factor(depth);
      MfnList combined;
      // "*" keeps the MFNs found in both lists, and "^" keeps those of the left list that are not
      // in the right: {1,3,5} ^ {3} gives {1,5}.
      if (op == '*') {
        std::set_intersection(result.begin(), result.end(), right.begin(), right.end(),
                              std::back_inserter(combined));
      } else {
        std::set_difference(result.begin(), result.end(), right.begin(), right.end(),
                            std::back_inserter(combined));
      }
      result = std::move(combined);
    }
    return result;
  }

  // factor -> "(" expression ")" | term
  MfnList Factor(int depth) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '(') {
      // Depth grows only with "(", so at most 200 nested groups are accepted.
      if (depth >= kMaxDepth) {
        Fail();
        return {};
      }
      ++pos_;
      MfnList inner = Expression(depth + 1);
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ')') {
        Fail();
        return {};
      }
      ++pos_;
      return inner;
    }
    return Term();
  }

  // term -> '"' text '"' ["$"] | bare text
  MfnList Term() {
    std::string_view term;
    bool truncated = false;
    // Term is reached only after AtOperand saw a character here, so this index is in range. A "$"
    // right after the closing quote asks for truncation.
    if (text_[pos_] == '"') {
      size_t close = text_.find('"', pos_ + 1);
      if (close == std::string_view::npos) {
        Fail();
        return {};
      }
      term = text_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      if (pos_ < text_.size() && text_[pos_] == '$') {
        truncated = true;
        ++pos_;
      }
    } else {
      size_t end = text_.find_first_of("+*^()\"", pos_);
      if (end == std::string_view::npos) end = text_.size();
      term = text_.substr(pos_, end - pos_);
      // A bare term that runs straight into "(", as in "A(B)", fails at the parenthesis.
      if (end < text_.size() && text_[end] == '(') {
        pos_ = end;
        Fail();  // a term runs straight into a parenthesis
        return {};
      }
      pos_ = end;
    }
    while (!term.empty() && (term.front() == ' ' || term.front() == '\t')) term.remove_prefix(1);
    while (!term.empty() && (term.back() == ' ' || term.back() == '\t')) term.remove_suffix(1);
    if (!term.empty() && term.back() == '$') {
      truncated = true;
      term.remove_suffix(1);
    }
    // Empty text, such as two quotes with nothing between them, fails unless a "$" was given.
    if (term.empty() && !truncated) {
      Fail();
      return {};
    }
    // A lone "$" would list the whole dictionary; it finds nothing instead.
    if (term.empty()) return {};
    return lookup_(term, truncated);
  }

  std::string_view text_;
  const TermLookup& lookup_;
  size_t pos_ = 0;
  bool failed_ = false;
  size_t errorPos_ = 0;
};

}  // namespace

SearchResult EvaluateSearch(std::string_view expression, const TermLookup& lookup) {
  return SearchParser(expression, lookup).Run();
}

}  // namespace korva::server
