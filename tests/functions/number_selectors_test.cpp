/*
 * Tests the numeric &uf selectors: check digits, random numbers, a counter that lasts between
 * calls, range membership, wildcard masks, Roman numerals, arithmetic on texts and number
 * sequences.
 */
#include <algorithm>

#include "uf_test_support.h"

namespace korva::test {
namespace {

using NumberSelectors = UfTest;

TEST_F(NumberSelectors, CheckDigits) {
  const UfCase cases[] = {
      {"C0-306-40615-2", "0"},  // ISBN-10 with hyphens, weighted from 10
      {"C0-306-40615-3", "1"},
      {"C0306406152", "0"},  // ten bare characters
      {"C080442957X", "0"},  // "X" as the check digit
      {"C0317-8471", "0"},   // ISSN, weighted from 8
      {"C0317-8472", "1"},
      {"C9780306406157", "0"},  // EAN-13
      {"C978-0-306-40615-7", "0"},
      {"C9780306406158", "1"},
      {"C9780000000040", "0"},  // weighted sum a multiple of 10: check digit 0
      {"C9780000000041", "1"},
      {"C978030640615", "1"},  // twelve digits
      {"C97803064061a7", "1"},
      {"Cnonsense", "1"},
      {"C", "1"},
  };
  // ISBN 0-306-40615-2 weighted 10 down to 1 sums to 132 = 12 × 11, so it gives "0". EAN
  // 9780306406157 weighted 1, 3, 1, ... sums to 100, a multiple of 10. ISSN 0317-8471 weighted 8
  // down to 1 sums to 121 = 11 × 11.
  EXPECT_UF_CASES(cases);
}

TEST_F(NumberSelectors, RandomNumbersKeepTheirWidth) {
  host.draws = {7, 123, 998};
  // Width 3 asks for a draw below 999 and pads the result with zeros to three digits.
  EXPECT_EQ(Uf("R3"), "007");
  EXPECT_EQ(host.lastBound, 999u);  // 0 .. 998
  EXPECT_EQ(Uf("R3"), "123");
  EXPECT_EQ(Uf("R3"), "998");
  // Widths 0 and 10 give nothing.
  EXPECT_EQ(Uf("R0"), "");
  EXPECT_EQ(Uf("R10"), "");
}

TEST_F(NumberSelectors, CounterSurvivesBetweenCalls) {
  // A leading number adds to the counter, and A writes the counter in Arabic digits while X writes
  // it in Roman numerals: 5 then 3 makes 8, shown as VIII.
  EXPECT_EQ(Uf("S0A\r\n"), "0");
  EXPECT_EQ(Uf("S5A"), "5");
  EXPECT_EQ(Uf("S3x"), "VIII");  // lower-case commands through the upper-case table
  EXPECT_EQ(Uf("S10X"), "");     // 18 is beyond the numeral table
  EXPECT_EQ(Uf("SA"), "18");
  EXPECT_EQ(Uf("S12A"), "30");  // a leading run of digits is one command
  EXPECT_EQ(Uf("S0"), "");
  // Adding 1 afterwards gives -2147483648, which shows the counter stood at 2147483647, so "S0"
  // had set it back from 30 to zero.
  EXPECT_EQ(Uf("S2147483647"), "");
  EXPECT_EQ(Uf("S1A"), "-2147483648");  // wraps, never overflows
}

TEST_F(NumberSelectors, MembershipWithRanges) {
  const UfCase cases[] = {
      {"W5,1,3-7,9", "1"}, {"W8,1,3-7,9", "0"},  // between two ranges
      {"WN5,N1-N7", "1"},  {"Wn5,N1 - N7", "1"},
      {"WN5,A1-A7", "0"},  {"W05,1-7", "0"},  // expanded numbers have no leading zeros
      {"W7,7-3", "0"},     {"W3,7-3,3", "1"},
      {"W3", "0"},         {"W1000000,1-2000000000", "1"},
  };
  // Prefixes must match, so N5 fits N1-N7 but not A1-A7, with case and spaces around '-' ignored.
  // A range written high to low matches nothing, and an empty list gives 0.
  EXPECT_UF_CASES(cases);
}

TEST_F(NumberSelectors, Masks) {
  const UfCase cases[] = {
      {"=|ab*|abcdef", "1"},
      {"=|a?c|abc", "1"},
      {"=|a?c|abd", "0"},
      {"=|abcd|abc", "0"},
      {"=|abc|abcdef", "1"},
      {"=|Щ?ка|Щука", "1"},
      {"=|abc", ""},
      {"=", ""},
      {":192.168.*.*#192.168.4.20", "1"},
      {":192.168.*.*#192.169.4.20", "0"},
      {":192.168.*.*#192.168.4", "0"},
      {":192.168.1.1", ""},
  };
  // After "=|", * matches any run and ? one character, Cyrillic ones included, and a mask that
  // runs out matches the rest as a prefix. With ':' the address must fill every part of the mask,
  // and a missing text gives nothing.
  EXPECT_UF_CASES(cases);
}

TEST_F(NumberSelectors, RomanNumerals) {
  const UfCase cases[] = {
      {"+9X1994", "MCMXCIV"}, {"+9X4", "IV"},         {"+9X0", ""},      {"+9X", ""},
      {"+9RMCMXCIV", "1994"}, {"+9Rmcmxciv", "1994"}, {"+9RIIII", "-1"}, {"+9RIXX", "-1"},
      {"+9RIIX", "-1"},       {"+9RABC", "-1"},       {"+9R", ""},
  };
  // +9R reads numerals in either case and gives -1 for badly formed ones; 0 has no Roman form.
  EXPECT_UF_CASES(cases);
}

TEST_F(NumberSelectors, ArithmeticOnTexts) {
  const UfCase cases[] = {
      {"+3T7,2", "3"},
      {"+3T-7,2", "-3"},
      {"+3T7.5,2.5", "3"},
      {"+3T7", "0"},
      {"+3T7,0", ""},
      {"+3Tx7,2", "0"},
      {"+3T-,2", "0"},
      {"+C41", "42"},
      {"+Cvol. 9", "vol. 10"},
      {"+C12a", "13a"},
      {"+C2001/007", "2001/8"},
      {"+Cnone", ""},
      {"+9T08/11", "08\r09\r10\r11"},
      {"+9T1/3", "1\r2\r3"},
      {"+9T5/3", ""},
      {"+9T0995/997", "0995\r0996\r0997"},
      {"+9Tplain", "plain"},
      {"+9V", "64"},
  };
  // +3T divides and truncates toward zero; a missing divisor gives 0 and a zero divisor nothing.
  // +C adds 1 to the last number and drops its leading zeros. +9T expands a/b into CR-separated
  // numbers padded to the width of a, and gives nothing when a > b.
  EXPECT_UF_CASES(cases);
  // +90 returns the iteration number.
  EXPECT_EQ(Uf("+90", 4), "4");
}

TEST_F(NumberSelectors, SequencesAreBounded) {
  std::string out = Uf("+9T1/999999999999");
  // The sequence from 1 to 999999999999 is cut to 100000 numbers, hence 99999 separators.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\r'), 99999);
}

}  // namespace
}  // namespace korva::test
