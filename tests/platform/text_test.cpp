// The text module: code pages, UTF-8 and case. Everything that changes
// encoding goes through it, so a fault here shows up everywhere else as
// mangled Cyrillic.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/files.h"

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

// The small helpers every file reader shares. Each had copies with slightly
// different rules; these tables pin the one rule that is left.
TEST(Helpers, TrimTakesOnlyTheNamedBytesFromTheEnds) {
  EXPECT_EQ(Trim(" \tab c\t "), "ab c");
  EXPECT_EQ(Trim(" \r\nx\r\n", kBlanksAndBreaks), "x");
  EXPECT_EQ(Trim("x\r", kBlanks), "x\r");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("..a.b..", "."), "a.b");
}

TEST(Helpers, DecimalNumbers) {
  struct Case {
    std::string text;
    std::optional<int32_t> whole;    // ParseDecimal
    std::optional<int32_t> leading;  // LeadingDecimal
    size_t length;
  };
  const std::vector<Case> cases = {
      {"42", 42, 42, 2},
      {"+7", 7, 7, 2},
      {"-140", -140, -140, 4},
      {"2147483647", 2147483647, 2147483647, 10},
      {"-2147483648", INT32_MIN, INT32_MIN, 11},
      {"2147483648", std::nullopt, std::nullopt, 0},
      {"12abc", std::nullopt, 12, 2},
      {" 5", std::nullopt, std::nullopt, 0},
      {"5 ", std::nullopt, 5, 1},
      {"+-5", std::nullopt, std::nullopt, 0},
      {"+", std::nullopt, std::nullopt, 0},
      {"-", std::nullopt, std::nullopt, 0},
      {"", std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal(c.text), c.whole) << c.text;
    size_t length = 99;
    EXPECT_EQ(LeadingDecimal(c.text, &length), c.leading) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
  EXPECT_EQ(ParseDecimalOr("x", -1), -1);
  EXPECT_EQ(ParseDecimal64("9000000000"), 9000000000LL);
  EXPECT_EQ(ParseDecimal64("+-1"), std::nullopt);
}

TEST(Helpers, LinesAsAStringListTakesThem) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"\n", {""}},
      {"", {}},
      {"no break", {"no break"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
    std::vector<std::string_view> views = SplitLineViews(c.text);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.lines) << c.text;
  }
}

TEST(Helpers, LineBreakFoundAtEveryPlaceOfALongText) {
  // The break is searched eight bytes at a time: put CR or LF at each
  // offset of a text whose other bytes are near-misses (bytes one off the
  // breaks, high bytes as in UTF-8), and start the search at each offset
  // before it.
  const std::string filler = "\x0c\x0e\x0b\x8d\xd0\x8a\xff\x01 K";
  for (char brk : {'\n', '\r'}) {
    for (size_t at = 0; at < 40; ++at) {
      std::string text;
      for (size_t i = 0; i < 48; ++i) text.push_back(filler[i % filler.size()]);
      text[at] = brk;
      for (size_t from = 0; from <= at; ++from)
        ASSERT_EQ(FindLineBreak(text, from), at) << "break at " << at << " from " << from;
      EXPECT_EQ(FindLineBreak(text, at + 1), text.size());
    }
  }
  EXPECT_EQ(FindLineBreak("", 0), 0u);
  EXPECT_EQ(FindLineBreak("ab", 5), 2u);
  // Lines ended by CR alone are cut like the others, one pass each.
  std::string crOnly;
  for (int i = 0; i < 1000; ++i) crOnly += std::to_string(i) + "\r";
  std::vector<std::string> lines = SplitLines(crOnly);
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines[999], "999");
}

TEST(Helpers, UpperCaseTableFile) {
  // Numbers on any number of lines, blanks or tabs between them; words that
  // are no number and numbers outside 1..255 are passed over.
  EXPECT_EQ(ReadUpperCaseTable("65 66\r\n\t67\n"), "ABC");
  EXPECT_EQ(ReadUpperCaseTable("65 0 256 x 12abc -66 66"), "AB");
  EXPECT_EQ(ReadUpperCaseTable(""), "");
  std::string full;
  for (int i = 0; i < 300; ++i) full += "65 ";
  EXPECT_EQ(ReadUpperCaseTable(full), std::string(255, 'A'));
}

TEST(Helpers, WholeFilesAndWhatIsNoFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("korva_files_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string bytes("a\r\nb\0c\x1a", 7);
  std::ofstream(dir / "f.bin", std::ios::binary) << bytes;
  EXPECT_EQ(ReadWholeFile(dir / "f.bin"), bytes);
  EXPECT_EQ(ReadWholeFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir), std::nullopt);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korva
