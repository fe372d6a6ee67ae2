/*
 * Checks EvaluateSearch against a fixed in-memory dictionary, with Lookup answering each term from
 * kTerms. The cases cover the three operators and their precedence, quoting, "$" truncation,
 * blanks and spacing, empty alternatives, the syntax error code for malformed input and the
 * refusal of very deep nesting.
 */
#include <gtest/gtest.h>

#include <map>

#include "server/search.h"

namespace korva::server {
namespace {

// A small dictionary: term -> MFNs.
const std::map<std::string, std::vector<int32_t>> kTerms = {
    {"A=TOLSTOY", {1, 2}}, {"A=TOLKIEN", {5}},       {"K=WAR", {1, 4}},    {"K=LOVE", {2, 3}},
    {"K=HISTORY", {1, 3}}, {"T=WAR AND PEACE", {1}}, {"T=WAR+PEACE", {6}}, {"K=ROMAN", {7}},
};

// With truncated set, a key matches when it begins with term. For example, "A=TOL" matches
// A=TOLKIEN {5} and A=TOLSTOY {1,2}, which the map visits in that order, giving 5,1,2 before
// sorting and {1,2,5} after.
std::vector<int32_t> Lookup(std::string_view term, bool truncated) {
  std::vector<int32_t> out;
  for (const auto& [key, mfns] : kTerms) {
    // When term is longer than key, compare sets the whole key against term, which is never equal,
    // so no match follows.
    bool match = truncated ? key.compare(0, term.size(), term) == 0 : key == term;
    if (match) out.insert(out.end(), mfns.begin(), mfns.end());
  }
  // Several keys can share MFNs (K=WAR and K=HISTORY both hold 1), so sorting and unique are
  // needed to give a set.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST(Search, OperatorsAndPrecedence) {
  struct Case {
    const char* expression;
    std::vector<int32_t> mfns;
  };
  // "^" binds like "*", ahead of "+". So K=LOVE+K=WAR^K=HISTORY is {2,3} plus ({1,4} without
  // {1,3}) = {2,3,4}.
  const Case cases[] = {
      {"K=WAR", {1, 4}},
      {"K=WAR+K=LOVE", {1, 2, 3, 4}},
      {"K=WAR*K=HISTORY", {1}},
      {"K=HISTORY^K=WAR", {3}},
      {"A=TOL$", {1, 2, 5}},
      {"\"A=TOL$\"", {1, 2, 5}},
      {"\"A=TOL\"$", {1, 2, 5}},
      {"\"T=WAR AND PEACE\"", {1}},
      {"T=WAR AND PEACE", {1}},               // blanks inside a bare term
      {"\"T=WAR+PEACE\"", {6}},               // operators inside quotes are text
      {"K=LOVE+K=WAR*K=HISTORY", {1, 2, 3}},  // "*" before "+"
      {"(K=LOVE+K=WAR)*K=HISTORY", {1, 3}},
      {"K=LOVE+K=WAR^K=HISTORY", {2, 3, 4}},
      {"((K=WAR))", {1, 4}},
      {" K=WAR  *  A=TOLSTOY ", {1}},
      {"K=NOTHING", {}},
      {"K=NOTHING$", {}},
      {"+K=WAR", {1, 4}},  // empty alternatives find nothing
      {"K=WAR++K=ROMAN+", {1, 4, 7}},
  };
  for (const Case& c : cases) {
    SearchResult r = EvaluateSearch(c.expression, Lookup);
    EXPECT_EQ(r.code, 0) << c.expression;
    EXPECT_EQ(r.mfns, c.mfns) << c.expression;
  }
}

TEST(Search, MalformedExpressionsGetTheSyntaxCode) {
  for (const char* bad : {"", "   ", "(K=WAR", "K=WAR)", "K=WAR*", "*K=WAR", "K=WAR^", "()",
                          "\"K=WAR", "K=WAR(K=LOVE)", "K=WAR**K=LOVE", "K=WAR*()", "\"\""}) {
    SearchResult r = EvaluateSearch(bad, Lookup);
    EXPECT_EQ(r.code, kErrSearchSyntax) << bad;
    EXPECT_TRUE(r.mfns.empty()) << bad;
  }
}

TEST(Search, DeepNestingIsRefusedNotCrashed) {
  // The 100000-level nesting must end in the syntax code rather than exhausting the stack, while
  // 50 levels still evaluate normally.
  std::string deep(100000, '(');
  deep += "K=WAR";
  deep += std::string(100000, ')');
  EXPECT_EQ(EvaluateSearch(deep, Lookup).code, kErrSearchSyntax);
  std::string fine(50, '(');
  fine += "K=WAR" + std::string(50, ')');
  EXPECT_EQ(EvaluateSearch(fine, Lookup).mfns, (std::vector<int32_t>{1, 4}));
}

}  // namespace
}  // namespace korva::server
