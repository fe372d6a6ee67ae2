/*
 * Checks the &uf selectors that transform the argument text itself, along with the URL, HTML,
 * character-code and OEM encodings. Most tests are tables run at iteration 0. The periods test
 * instead edits the fixture's output.
 */
#include "uf_test_support.h"

namespace korva::test {
namespace {

using TextSelectors = UfTest;

TEST_F(TextSelectors, WordsBlanksAndSplits) {
  // In the G cases, "#" stands for a digit and "$" for a letter. 0, 1 and 2 take the text before,
  // from and after the first match, and A, B and C do the same for the last match. B interleaves
  // words column by column: "War and peace" gives W,a,p then a,n,e then r,d,a then c, e.
  const UfCase cases[] = {
      {"9say \"hello\" twice", "say hello twice"},
      {"E2one two three", "one two"},
      {"F2one two three", "three"},
      {"E5one two", "one two"},
      {"F5one two", ""},
      {"E0one two", "one two"},
      {"E2a  b", "a "},  // consecutive blanks count one by one
      {"G0#Abc123", "Abc"},
      {"G1#Abc123", "123"},
      {"G2#Abc123", "23"},
      {"GA|Abc123", ""},
      {"G0|Abc123", "Abc123"},
      {"GB/left/right", "/right"},
      {"GC/left/right", "right"},
      {"G0$12 ab", "12 "},
      {"g0$12 Щука", "12 "},  // the first character is case-insensitive
      {",Война и мир", "Вим"},
      {"BAb Cd", "ACbd"},
      {"BWar and peace", "Wapanerdace"},
      {"XTitle<Note> rest<x>", "Title rest"},
      {"XOpen <unclosed", "Open <unclosed"},
      {"Qщука ABC", "щука abc"},
      {"+97щука abc", "ЩУКА ABC"},
      {"+95щука", "4"},
      {"+98abxaxb", "xbxb"},
      {"+9GWar, peace; and 12", "War\r\npeace\r\nand"},
      {"+9S|ука|Щука", "2"},
      {"+9S|xyz|Щука", "0"},
      {"+9S|ука", "0"},
      {"+Rarchive.tar.gz", "archive.tar"},
      {"+Rnone", ""},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(TextSelectors, SearchKeyIsCutTo64Characters) {
  // Forty "ab " words give forty a's and then b's, and the key is cut to 64 characters: 40 a's
  // followed by 24 b's.
  std::string words;
  for (int i = 0; i < 40; ++i) words += "ab ";
  std::string key = Uf("B" + words);
  EXPECT_EQ(key.size(), 64u);
  EXPECT_EQ(key.substr(0, 41), std::string(40, 'a') + "b");
}

TEST_F(TextSelectors, TransliterationFollowsTheLetterTable) {
  const UfCase cases[] = {
      {"TxЩука", "Shchuka"},
      {"Tx\"Ёж\" и Ъ", "Ёzh i ''"},
      {"TxЮрий Ясный", "Iurii Iasnyi"},
      {"TxПривет, Mир!", "Privet, Mir!"},
      {"TxÜber", "Über"},  // not a letter of the code page: kept
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(TextSelectors, ThreeCharacterGroups) {
  const UfCase cases[] = {
      {"H<abcdefgh><xy>", "<abcefg><xy>"},
      {"Hno groups", ""},
      {"+Habcdefgh", "2abcefg"},
      {"+Habc", "abc"},
      {"+Habcde", "2abce"},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(TextSelectors, PeriodsInTheOutputSoFar) {
  // Only the doubled period after A is reduced. The selector returns "" and edits the output that
  // has been built so far.
  output = "A.. B... C. D....";
  EXPECT_EQ(Uf("."), "");
  EXPECT_EQ(output, "A. B... C. D....");
}

TEST_F(TextSelectors, AngleBracketAlternatives) {
  const UfCase cases[] = {
      {"+S0a<b=c>d", "acd"},   {"+S1a<b=c>d", "abd"},      {"+S2a<b=c>d", "ab=cd"},
      {"+S0<x>y", "y"},        {"+S1<€key‰ rest>", "key"}, {"+S1<plain>", "plain"},
      {"+S0<a=1><b=2>", "12"},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(TextSelectors, BackslashesAndHiddenMarks) {
  const UfCase cases[] = {
      {"+\\0a\\b", "a\\\\b"},
      {"+\\0a\\\\b", "a\\\\b"},
      {"+\\1a\\\\b", "a\\b"},
      {"+\\1a\\b", "a\\b"},
      {"+I|ref|visible", "{\\v \x1A|ref|}visible{\\v \x1B}"},
      {"+I|0\\x|rest", "{\\v \x1A|0\\\\x|}rest{\\v \x1B}"},
      {"+I|ab", ""},
      {"+I|a", ""},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(TextSelectors, FileNameParts) {
  // Part 2 keeps the trailing separator, part 3 ignores a dot in the directory, and part 4 returns
  // a drive or a \\server\share prefix.
  const UfCase cases[] = {
      {"+91c:\\dir\\file.txt", "file.txt"},
      {"+92c:\\dir\\file.txt", "c:\\dir\\"},
      {"+93c:\\dir\\file.txt", ".txt"},
      {"+93c:\\dir.d\\file", ""},
      {"+94c:\\dir\\file.txt", "c:"},
      {"+94\\\\server\\share\\dir\\f", "\\\\server\\share"},
      {"+94relative\\f", ""},
      {"+91/home/u/a.pft", "a.pft"},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(TextSelectors, MixedScriptWord) {
  // The result runs from the first word that mixes Latin and Cyrillic letters to the end of the
  // text, and is "" when there is no such word.
  EXPECT_EQ(Uf("++AПравильно and Cлово mixed"), "Cлово mixed");
  EXPECT_EQ(Uf("++AПравильно and clean"), "");
}

using EncodingSelectors = UfTest;

TEST_F(EncodingSelectors, UrlAndHtml) {
  // "+B" sums the byte values of the code page: space 32 + A 65 + B 66 = 163.
  const UfCase cases[] = {
      {"+3EAb 9-/", "Ab%209%2D%2F"},
      {"+3EЯ", "%DF"},
      {"+3Dab%20c%DF+d&e", "ab cЯd\r\ne"},
      {"+3D%2f%zz", "%2f%zz"},
      {"+3H<a href=\"x&y\">", "&lt;a href=&quot;x&amp;y&quot;&gt;"},
      {"+3+1+2", "1%2B2"},
      {"+B AB", "163"},
      {"+BЯ", "223"},
      {"+9F1046", "Ж"},
      {"+9Fx", "?"},
      {"+9F65", "A"},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(EncodingSelectors, OemRoundTrip) {
  std::string oem = Uf("+Z0Щука");
  EXPECT_EQ(oem, "™гЄ\u00A0");  // the OEM bytes 99 E3 AA A0 read as ANSI
  EXPECT_EQ(Uf("+Z1" + oem), "Щука");
  EXPECT_EQ(Uf("+Z0"), "");
  EXPECT_EQ(Uf("+Z0abc"), "abc");
}

}  // namespace
}  // namespace korva::test
