// The text module: code pages, UTF-8 and case. Everything that changes
// encoding goes through it, so a fault here shows up everywhere else as
// mangled Cyrillic.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(CodePage, ConvertsBothWaysAndMarksWhatItCannotHold) {
  struct Case {
    const char* page;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2, world", "Привет, world"},
      {"cp1251", "\xA8\xB8\xB9", "Ёё№"},
      {"ibm-866", "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
      {"cp1252", "caf\xE9 \x80", "café €"},
  };
  for (const Case& c : cases) {
    CodePage page(c.page);
    EXPECT_EQ(page.ToUtf8(c.bytes), c.utf8) << c.page;
    EXPECT_EQ(page.FromUtf8(c.utf8), c.bytes) << c.page;
  }
  // Characters the page has no byte for become "?", not dropped.
  EXPECT_EQ(CodePage("cp1251").FromUtf8("a€bé中"),
            "a\x88"
            "b??");
  EXPECT_EQ(CodePage("cp1251").FromUnicode(U'中'), -1);
}

TEST(CodePage, UnknownNamesFallBackToTheWorkstationPage) {
  CodePage page("no-such-page");
  EXPECT_EQ(page.Name(), "cp1251");
  EXPECT_EQ(page.ToUtf8("\xDF"), "Я");
  // A multi-byte encoding is no single-byte page either.
  EXPECT_EQ(CodePage("UTF-8").Name(), "cp1251");
}

TEST(CodePage, UpperTableFollowsThePageAndKeepsWhatItCannotMap) {
  const auto upper1251 = CodePage("cp1251").UpperTable();
  EXPECT_EQ(upper1251[0], 0);
  EXPECT_EQ(upper1251['a'], 'A');
  EXPECT_EQ(upper1251[0xE0], 0xC0);  // а -> А
  EXPECT_EQ(upper1251[0xB8], 0xA8);  // ё -> Ё
  EXPECT_EQ(upper1251['1'], '1');
  EXPECT_EQ(CodePage("cp1251").LowerTable()[0xDF], 0xFF);  // Я -> я
  // µ upper-cases to the Greek capital mu, which Windows-1252 does not hold.
  EXPECT_EQ(CodePage("cp1252").UpperTable()[0xB5], 0xB5);
}

TEST(Utf8, InvalidSequencesDecodeOneByteAtATime) {
  struct Case {
    std::string text;
    bool valid;
    std::u32string decoded;
  };
  const Case cases[] = {
      {"aЯ€😀", true, U"aЯ€😀"},
      {"\xEF\xBF\xBD", true, U"\uFFFD"},  // a real replacement character
      {"\xD0", false, U"\uFFFD"},         // cut at the end
      {"\xD0"
       "a",
       false, U"\uFFFDa"},                                       // continuation missing
      {"\xC0\xAF", false, U"\uFFFD\uFFFD"},                      // overlong "/"
      {"\xED\xA0\x80", false, U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF", false, U"\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
    std::u32string decoded;
    for (size_t pos = 0; pos < c.text.size();) decoded += DecodeUtf8(c.text, pos);
    EXPECT_EQ(decoded, c.decoded) << c.text;
  }
}

TEST(Utf8, RoundTripsThroughUtf16AndAppend) {
  const std::string text = "Ёлка — 😀 tree";
  std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"Ёлка — 😀 tree");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  std::string appended;
  for (char32_t cp : {U'a', U'Ж', U'€', U'😀'}) AppendUtf8(appended, cp);
  EXPECT_EQ(appended, "aЖ€😀");
}

TEST(Case, AsciiHelpersLeaveOtherBytesAlone) {
  EXPECT_EQ(AsciiUpper("Abc-xyz Жж"), "ABC-XYZ Жж");
  EXPECT_TRUE(EqualsIgnoringAsciiCase("KorvaMsg", "KORVAMSG"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Жж", "ЖЖ"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("abc", "abcd"));
}

TEST(Case, UnicodeMappings) {
  EXPECT_EQ(Utf8ToUpper("ёлка straße"), "ЁЛКА STRASSE");
  EXPECT_EQ(Utf8ToLower("ЁЛКА ΣΑΣ"), "ёлка σας");
  // In place the text keeps its length: "ı" (two bytes) would become "I"
  // (one), so it stays; an invalid byte stays too.
  std::string text = "ıa ж\xFF";
  Utf8ToUpperInPlace(text.data(), text.size());
  EXPECT_EQ(text, "ıA Ж\xFF");
}

TEST(DecodeForDisplay, ValidUtf8StaysElseThePageDecodes) {
  const CodePage& page = CodePage::Windows1251();
  EXPECT_EQ(DecodeForDisplay("Каталог", page), "Каталог");
  EXPECT_EQ(DecodeForDisplay("\xCA\xE0\xF2\xE0\xEB\xEE\xE3", page), "Каталог");
}

}  // namespace
}  // namespace korva
