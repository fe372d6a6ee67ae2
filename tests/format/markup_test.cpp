/*
 * Checks how format output is rewritten after a run. ConvertMarkup rewrites double-bracket tags in
 * place as HTML or RTF, chosen by the text, and leaves other text alone. The post-processing
 * helpers strip RTF, tidy punctuation and drop bracket markers. Functions request these steps
 * during a run, and a request holds for that run only.
 */
#include "format/markup.h"

#include <gtest/gtest.h>

#include "format_test_support.h"

namespace korva {
namespace {

// Converts a copy over an empty record whose MFN feeds record references, as 42 does in ",42,5".
std::string Convert(std::string text, int mfn = 42) {
  TDbRecord record = test::MakeRecord({}, mfn);
  ConvertMarkup(text, record);
  return text;
}

TEST(Markup, TagsInRtfAndHtml) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"</>a [[b]]word[[/b]] z", "</>a <b>word</b> z"},
      {"{a [[b]]word[[/b]] z}", "{a \\b word\\b0  z}"},
      {"\\rtf [[i]]x[[/i]]", "\\rtf \\i x\\i0 "},
      {"</>[[u]]x[[/u]][[p]]2[[/p]][[d]]3[[/d]]", "</><u>x</u><sup>2</sup><sub>3</sub>"},
      {"</>[[c2]]blue[[/c]]", "</><font style=\"color: #0000FF\">blue</font>"},
      {"</>[[c99]]x[[/c]]", "</><font style=\"color: #000000\">x</font>"},
      {"{x[[s20]]big[[/s]]}", "{x\\fs20 big\\fs16 }"},
      {"</>[[sx]]", "</><font style=\"font-size: 0pt\">"},
      {"plain [[b]]x[[/b]]", "plain [[b]]x[[/b]]"},
      {"</>[[B]]upper[[/B]]", "</>[[B]]upper[[/B]]"},
      {"</>[[q]]unknown [[b]]x", "</>[[q]]unknown <b>x"},
      {"</>[[b no close", "</>[[b no close"},
      {"head&&&&&</>[[b]]x", "head&&&&&</><b>x"},
      {"{b}&&&&&plain[[b]]x", "{b}&&&&&plain[[b]]x"},
  };
  // Only lower-case tags convert, and an unknown or unclosed tag stays as written. The last two
  // cases show that a "{" before "&&&&&" does not choose RTF for the text after it.
  for (const Case& c : cases) EXPECT_EQ(Convert(c.in), c.out) << c.in;
}

TEST(Markup, ColourTableFollowsTheOpeningBrace) {
  std::string out = Convert("{\\rtf1 [[c2]]x[[/c]]}");
  // The colour table goes straight after the first brace in a group of its own, so the original
  // RTF follows it and closes with its own brace.
  EXPECT_EQ(out.substr(0, 11), "{{\\colortbl");
  EXPECT_NE(out.find("\\red0\\green0\\blue255;"), std::string::npos);
  EXPECT_NE(out.find("}\\rtf1 \\cf2 x\\cf0 }"), std::string::npos);
}

TEST(Markup, RecordReferences) {
  // HTML gets a reference carrying the record's MFN and the number, and RTF gets " ... ". A zero,
  // a non-number and plain text stay as they are.
  EXPECT_EQ(Convert("</>see [[5]] and [[0]] [[x]]"),
            "</>see <KORVA TYPE=\"1\" VALUE=\",42,5\">&nbsp; and [[0]] [[x]]");
  EXPECT_EQ(Convert("{see [[5]]}"), "{see  ... }");
  EXPECT_EQ(Convert("see [[5]]"), "see [[5]]");
}

TEST(Markup, PostProcessingSteps) {
  EXPECT_EQ(RemoveRtfMarkup("{\\b bold\\b0  and \\{x\\} \\\\ end\\par}\\"), "bold and {x} \\ end");
  EXPECT_EQ(TidyPunctuation("a.. b... c.\\b0 . d. - . - e. - \\par"), "a. b... c.\\b0  d. - e\\par");
  EXPECT_EQ(TidyPunctuation("x. - <br>y. - \r"), "x<br>y\r");
  EXPECT_EQ(RemoveBracketMarkers("a[[1]]b[[x]]c[[open"), "abc[[open");

  std::string text = "keep&&&&&{\\b x..}";
  ApplyPostProcessing(text, {true, true, false});
  EXPECT_EQ(text, "keep&&&&&x.");
}

TEST(Markup, RequestsComeFromFunctionsAndAreCleared) {
  FormatEngine engine;
  struct Requester : FunctionLibrary {
    int Call(FunctionCall& call) override {
      if (call.argument == "!") call.engine.PostProcess().tidyPunctuation = true;
      if (call.argument == "[") call.engine.PostProcess().removeBrackets = true;
      return 0;
    }
  } requester;
  engine.SetFunctionLibrary(&requester);
  TDbRecord record = test::MakeRecord({});
  std::string out;
  ASSERT_EQ(engine.FormatRecord(record, "", {}, "'a..[[x]]b'&uf('!')&uf('[')", out), 0);
  EXPECT_EQ(out, "a.b");
  // The flags set by functions in the first run do not carry over, so the same text comes back
  // untouched.
  ASSERT_EQ(engine.FormatRecord(record, "", {}, "'a..[[x]]b'", out), 0);
  EXPECT_EQ(out, "a..[[x]]b");
}

}  // namespace
}  // namespace korva
