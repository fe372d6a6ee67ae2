// The term browser over a dictionary in memory: portions, the prefix cut,
// the seam of two requests, the end, keys, pages and scroll positions, and
// answers that are refused or malformed.
#include <gtest/gtest.h>

#include <set>

#include "dialogs/term_browser.h"
#include "memory_dictionary.h"

namespace korva {
namespace {

using test::MemoryDictionary;
using test::Rows;
using Lines = std::vector<std::string>;

// Makes n terms, each the prefix plus a four-digit zero-padded index, so string order is numeric
// order. Every count is i + 1, so no term is dropped for pointing to no record.
std::vector<MemoryDictionary::Entry> Numbered(const std::string& prefix, int n) {
  std::vector<MemoryDictionary::Entry> entries;
  char buffer[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buffer, sizeof buffer, "%04d", i);
    entries.push_back({prefix + buffer, i + 1});
  }
  return entries;
}

// 26 letters, 30 terms each: "L=A00" … "L=Z29", with terms of other prefixes
// on both sides.
std::vector<MemoryDictionary::Entry> Lettered() {
  // "K=BEFORE" sorts before every "L=" term and "M=AFTER" after every one, so a browser over "L="
  // meets terms of another prefix at both edges and has to stop there.
  std::vector<MemoryDictionary::Entry> entries = {{"K=BEFORE", 1}, {"M=AFTER", 1}};
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (int i = 0; i < 30; ++i)
      entries.push_back({std::string("L=") + letter + (i < 10 ? "0" : "") + std::to_string(i), 1});
  return entries;
}

// "A=BETA" has count 0 and is dropped, and "B=X" lies outside the prefix and ends the fetch. So
// only two of the five wanted terms come back, and the return value is negative. The lower-case
// prefix is asked for as "A=", and one request is enough.
TEST(FetchTermsTest, CutsThePrefixDropsEmptyTermsAndEndsOutsideThePrefix) {
  MemoryDictionary server({{"A=ALPHA", 1}, {"A=BETA", 0}, {"A=GAMMA", 2}, {"B=X", 1}});
  TermBrowser browser(server, 8, 3, false);
  browser.SetPrefix("a=");
  std::vector<Term> list;
  EXPECT_LT(browser.FetchTerms("", true, 5, list), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].text, "ALPHA");
  EXPECT_EQ(list[1].text, "GAMMA");
  EXPECT_EQ(list[1].count, 2);
  EXPECT_EQ(server.termRequests, 1);
  EXPECT_EQ(server.starts.front(), "A=");
}

TEST(FetchTermsTest, AShortPortionAsksAgainFromTheLastTermAndKeepsTheSeamTermOnce) {
  // Every other term points to no record, so one answer of ten lines
  // brings five terms.
  std::vector<MemoryDictionary::Entry> entries = Numbered("A=", 40);
  // Indices 0, 2, 4 and so on get count 0, so only the odd-numbered terms count, twenty of the
  // forty.
  for (size_t i = 0; i < entries.size(); i += 2) entries[i].count = 0;
  MemoryDictionary server(entries);
  TermBrowser browser(server, 8, 3, false);
  browser.SetPrefix("A=");
  std::vector<Term> list;
  // The return value is the number of terms filled, ten, exactly what was asked for. The first
  // answer, A=0000 to A=0009, gives five terms. The second starts at A=0009, drops that repeated
  // line and adds 0011 to 0017. The third, from A=0018, supplies 0019.
  EXPECT_EQ(browser.FetchTerms("", true, 10, list), 10);
  Lines texts;
  for (const Term& t : list) texts.push_back(t.text);
  EXPECT_EQ(texts, (Lines{"0001", "0003", "0005", "0007", "0009", "0011", "0013", "0015", "0017",
                          "0019"}));
  // Five terms from the first answer, four more from the second (its first
  // line is the seam term), one from the third.
  EXPECT_EQ(server.starts, (Lines{"A=", "A=0009", "A=0018"}));
}

// Each code (empty, negative, or not a number) ends the fetch at the first answer: no rows and
// First() at -1. A later page down sends at most one more request.
TEST(FetchTermsTest, RefusedOrMalformedAnswersEndTheFetchAtOnce) {
  for (std::string code : {"", "-3", "no number"}) {
    MemoryDictionary server(Numbered("A=", 50));
    server.returnCode = code;
    TermBrowser browser(server, 8, 3, false);
    browser.SetPrefix("A=");
    browser.InitBrowser();
    EXPECT_EQ(browser.First(), -1) << code;
    EXPECT_TRUE(Rows(browser).empty()) << code;
    browser.StepBrowser(TermBrowser::Step::kPageDown);
    EXPECT_LE(server.termRequests, 2) << code;
  }
}

// No "Q=" term lies between "L=" and "M=", so the first answer already leaves the prefix. Keys and
// steps afterwards keep every row empty and First() at -1.
TEST(TermBrowserTest, APrefixWithoutTermsLeavesEveryRowEmpty) {
  MemoryDictionary server(Lettered());
  TermBrowser browser(server, 8, 3, false);
  browser.SetPrefix("Q=");
  browser.InitBrowser();
  EXPECT_EQ(browser.First(), -1);
  EXPECT_TRUE(Rows(browser).empty());
  browser.ShowFromKey("A");
  EXPECT_EQ(browser.First(), -1);
  for (auto step : {TermBrowser::Step::kRowDown, TermBrowser::Step::kPageUp})
    browser.StepBrowser(step);
  EXPECT_TRUE(Rows(browser).empty());
}

// With eight rows a page overlaps the one before by one row, so each shift lies between 1 and 7,
// and a shift of 0 marks the end. The set collects every row passed. The cache bound shows that
// only a few portions are held at once while all 1000 terms pass through.
TEST(TermBrowserTest, PagingThroughAndBackShowsEveryTermOnceHoldingAFewPortions) {
  MemoryDictionary server(Numbered("A=", 1000));
  TermBrowser browser(server, 8, 3, false);
  browser.SetPrefix("A=");
  browser.InitBrowser();
  EXPECT_EQ(Rows(browser), (Lines{"0000", "0001", "0002", "0003", "0004", "0005", "0006", "0007"}));
  std::set<std::string> seen;
  size_t largestCache = 0;
  std::string previousTop;
  for (int pages = 0; pages < 1000; ++pages) {
    for (const std::string& row : Rows(browser)) seen.insert(row);
    largestCache = std::max(largestCache, browser.Cache().size());
    previousTop = browser.RowTerm(0)->text;
    browser.StepBrowser(TermBrowser::Step::kPageDown);
    if (browser.LastShift() == 0) break;
    // A page keeps the last row of the page before as its first.
    EXPECT_GT(browser.LastShift(), 0);
    EXPECT_LE(browser.LastShift(), 7);
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_TRUE(browser.EndReached());
  EXPECT_EQ(Rows(browser).back(), "0999");
  EXPECT_LE(largestCache, static_cast<size_t>(4 * browser.Portion() + 8));
  // At the end nothing more is asked for.
  int requests = server.termRequests;
  browser.StepBrowser(TermBrowser::Step::kPageDown);
  browser.StepBrowser(TermBrowser::Step::kRowDown);
  EXPECT_EQ(server.termRequests, requests);
  EXPECT_EQ(Rows(browser).back(), "0999");

  // Paging back stops once row 0 shows "0000"; the count of 1000 only bounds the loop.
  for (int pages = 0; pages < 1000 && browser.RowTerm(0)->text != "0000"; ++pages)
    browser.StepBrowser(TermBrowser::Step::kPageUp);
  EXPECT_EQ(browser.RowTerm(0)->text, "0000");
  EXPECT_TRUE(browser.StartReached());
  // Forward and back: each term crossed the wire about twice.
  EXPECT_LE(browser.TermsFetched(), 2u * 1000u + 4u * static_cast<uint64_t>(browser.Portion()));
}

// A row up on the first page cannot move, so the shift is 0. Three rows down put 0003 on top and
// 0003 + 7 = 0010 at the bottom, each step a shift of 1. A row up then shifts by -1 and shows 0002
// on top.
TEST(TermBrowserTest, RowStepsShiftTheRowsByOne) {
  MemoryDictionary server(Numbered("A=", 30));
  TermBrowser browser(server, 8, 1, false);
  browser.SetPrefix("A=");
  browser.InitBrowser();
  browser.StepBrowser(TermBrowser::Step::kRowUp);
  EXPECT_EQ(browser.LastShift(), 0);
  for (int i = 0; i < 3; ++i) browser.StepBrowser(TermBrowser::Step::kRowDown);
  EXPECT_EQ(browser.LastShift(), 1);
  EXPECT_EQ(browser.RowTerm(0)->text, "0003");
  EXPECT_EQ(browser.RowTerm(7)->text, "0010");
  browser.StepBrowser(TermBrowser::Step::kRowUp);
  EXPECT_EQ(browser.LastShift(), -1);
  EXPECT_EQ(browser.RowTerm(0)->text, "0002");
}

// "A05" lies inside what is held, so no request is sent. "K1" lies outside it, so the rows are
// refilled, starting at the first term not before the key, K10. For "ZZ" the eight rows run from
// Z29 − 7 = Z22 to Z29.
TEST(TermBrowserTest, KeysPositionInsideTheCacheOrRefillIt) {
  MemoryDictionary server(Lettered());
  TermBrowser browser(server, 8, 3, false);
  browser.SetPrefix("L=");
  browser.InitBrowser();
  int requests = server.termRequests;
  browser.ShowFromKey("A05");
  EXPECT_EQ(browser.RowTerm(0)->text, "A05");
  EXPECT_EQ(server.termRequests, requests);  // held already
  browser.ShowFromKey("K1");
  EXPECT_EQ(browser.RowTerm(0)->text, "K10");
  EXPECT_EQ(browser.LastShift(), TermBrowser::kRefilled);
  // Beyond the last term: the last terms, the very last on the bottom row.
  browser.ShowFromKey("ZZ");
  Lines rows = Rows(browser);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows.back(), "Z29");
  EXPECT_EQ(rows.front(), "Z22");
  // Before the first term of the prefix: the first term.
  browser.ShowFromKey("");
  EXPECT_EQ(browser.RowTerm(0)->text, "A00");
}

// The scroll range runs from the position of the first letter, A, to that of the last, Z. A thumb
// move to M's position shows M00. A page up from there keeps M00 as the bottom row, so the top row
// is seven terms earlier, L23, and the position follows it back to L.
TEST(TermBrowserTest, ScrollPositionsFollowTheFirstLetterAndLeadBack) {
  MemoryDictionary server(Lettered());
  TermBrowser browser(server, 8, 3, false);
  browser.SetPrefix("L=");
  browser.InitBrowser();
  EXPECT_EQ(browser.ScrollMin(), ScrollPositionOf("A"));
  EXPECT_EQ(browser.ScrollMax(), ScrollPositionOf("Z"));
  EXPECT_EQ(browser.ScrollPosition(), ScrollPositionOf("A"));
  browser.StepBrowser(TermBrowser::Step::kThumb, ScrollPositionOf("M"));
  EXPECT_EQ(browser.RowTerm(0)->text, "M00");
  EXPECT_EQ(browser.ScrollPosition(), ScrollPositionOf("M"));
  browser.StepBrowser(TermBrowser::Step::kPageUp);
  EXPECT_EQ(browser.RowTerm(0)->text, "L23");
  EXPECT_EQ(browser.ScrollPosition(), ScrollPositionOf("L"));
  browser.StepBrowser(TermBrowser::Step::kThumb, browser.ScrollMin());
  EXPECT_EQ(browser.RowTerm(0)->text, "A00");
}

// In fast mode the first answer fills the rows from A00, and no second request is made for the
// last term, so exactly one request is sent.
TEST(TermBrowserTest, FastModeStartsFromTheFirstTermWithoutAskingForTheLast) {
  MemoryDictionary server(Lettered());
  TermBrowser browser(server, 8, 3, true);
  browser.SetPrefix("L=");
  browser.InitBrowser();
  EXPECT_EQ(browser.RowTerm(0)->text, "A00");
  EXPECT_EQ(server.termRequests, 1);
}

// All five terms begin with "0", a single first letter, yet the maximum is one above the minimum,
// so the bar keeps a nonzero range. The eight rows show only the five terms.
TEST(TermBrowserTest, ASingleFirstLetterStillGivesTheBarARange) {
  MemoryDictionary server(Numbered("A=", 5));
  TermBrowser browser(server, 8, 3, false);
  browser.SetPrefix("A=");
  browser.InitBrowser();
  EXPECT_EQ(browser.ScrollMax(), browser.ScrollMin() + 1);
  EXPECT_EQ(Rows(browser).size(), 5u);
}

}  // namespace
}  // namespace korva
