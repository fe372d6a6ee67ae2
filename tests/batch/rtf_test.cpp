// The rich-edit copy of an answer and its repair back into the answer's own
// RTF document.
#include <gtest/gtest.h>

#include "batch/output_destination.h"
#include "batch/rtf_unescape.h"
#include "batch/rtf_writer.h"

namespace korva {
namespace {

TEST(RtfUnescapeTest, EscapesAreOverwrittenInPlace) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\\{b\\}c", "a\r{b\r}c"},
      {"\\\\\\{", "\r\r\\{"},  // backslash, backslash, backslash, "{"
      {"\\\\\\}x", "\r\r\\}x"},
      {"\\\\\\\\", "\r\r\\\\"},
      {"\\\\b", "\r\\b"},      // an escaped backslash before a control word
      {"\\\\\\b", "\\\\\\b"},  // three backslashes and a letter: kept
      {"\\par x", "\\par x"},  // the outer document's control words stay
      {"end\\", "end\\"},      // a lone final backslash
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(RtfUnescape(c.in), c.out);
    EXPECT_EQ(RtfUnescape(c.in).size(), c.in.size());
  }
}

TEST(RtfUnescapeTest, NestedDocumentTakesThePlaceOfTheOuterHeader) {
  std::string saved = "{\\rtf1\\ansi{\\fonttbl x}\\pard \\{\\\\rtf1\\\\ansi \\\\b T\\}\\par}";
  std::string repaired = RtfUnescape(saved);
  EXPECT_EQ(repaired.rfind("{\\rtf1\r\\ansi \r\\b T\r}", 0), 0u) << repaired;
  EXPECT_EQ(repaired.find("fonttbl"), std::string::npos);
}

TEST(RtfUnescapeTest, OuterColourTableIsEmptiedWhenTheInnerHasOne) {
  std::string saved =
      "{\\rtf1{\\colortbl ;\\red0\\green0\\blue0;}\\pard "
      "\\\\colortbl\\\\red1;\\par}";
  std::string repaired = RtfUnescape(saved);
  EXPECT_EQ(repaired, "{\\rtf1{}\\pard \r\\colortbl\r\\red1;\\par}");
  // One colour table only: nothing removed.
  std::string single = "{\\rtf1{\\colortbl ;\\red0;}x}";
  EXPECT_EQ(RtfUnescape(single), single);
}

TEST(RtfWriterTest, PlainTextAsARichEditSavesIt) {
  std::string rtf = RichEditRtf("a{b}\\c\r\nЖ𝄞");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("\\colortbl"), std::string::npos);
  EXPECT_NE(rtf.find("a\\{b\\}\\\\c\\par\r\n\\u1046?\\u-10188?\\u-8930?"), std::string::npos)
      << rtf;
}

TEST(RtfWriterTest, AnAnswerDocumentComesBackWhole) {
  std::vector<std::string> answer = {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}",
                                     "\\f0 Война и мир \\{x\\}\\par", "}"};
  std::string document = ResultDocument(answer);
  ASSERT_EQ(document.rfind("{\\rtf1\r\\ansi\r{", 0), 0u) << document;
  EXPECT_NE(document.find("\\u1042?"), std::string::npos);  // В
  // The inner escapes "\{" survive as escapes of the inner document.
  EXPECT_NE(document.find("\r\r\\{x\r\r\\}"), std::string::npos) << document;
}

}  // namespace
}  // namespace korva
