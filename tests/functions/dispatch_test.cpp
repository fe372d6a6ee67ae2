// The dispatch by function name and selector, and &uf inside real formats.
#include "uf_test_support.h"

namespace korva::test {
namespace {

using Dispatch = UfTest;

TEST_F(Dispatch, NamesAndServerSelectors) {
  std::string result = "stale";
  // An unknown function name returns -1 and empties the result even though it held text before.
  FunctionCall other{engine, record, "IBIS", "OTHER", "3", 0, 0, output, result};
  EXPECT_EQ(library.Call(other), -1);
  EXPECT_EQ(result, "");
  // The name is matched regardless of case.
  FunctionCall dididu{engine, record, "IBIS", "dididu", "+9V", 0, 0, output, result};
  EXPECT_EQ(library.Call(dididu), 0);
  EXPECT_EQ(result, "64");

  for (const char* server : {"&x",  "2",   "4",   "6",   "7",   "8",   "Dx",  "J",   "L",   "+*",
                             "+@",  "+~",  "+P",  "+3A", "+3c", "+3F", "+3G", "+3J", "+3S", "+9A",
                             "+9b", "+9E", "+9L", "+9N", "+9P", "+9Y", "++C", "++c", "+p"}) {
    // Selectors handled on the server give no text but set code 999.
    EXPECT_EQ(Uf(server), "") << server;
    EXPECT_EQ(lastCode, 999) << server;
  }
  for (const char* empty :
       {"",    "\r\n", "N",   "\"", "\\",  "#",   "$",   "%",   "'",  "(",   ")",   "*",
        "/",   "5",    ";",   "<",  ">",   "?",   "@",   "]",   "^",  "+",   "+Q",  "++",
        "++B", "+3",   "+3Q", "+9", "+9Q", "+96", "+9H", "+9I", "+X", "+1Q", "+7Q", "3z"}) {
    // Unknown or incomplete selectors give no text and leave the code at 0.
    EXPECT_EQ(Uf(empty), "") << empty;
    EXPECT_EQ(lastCode, 0) << empty;
  }
}

TEST_F(Dispatch, SelectorCharactersAreUpperCasedButNotTheDateOne) {
  // The selector letter after "+9", "+3" or "+" is upper-cased, so these calls behave like +9X,
  // +3E and +S.
  EXPECT_EQ(Uf("+9x12"), "XII");
  EXPECT_EQ(Uf("+3e a"), "%20a");
  EXPECT_EQ(Uf("+s0<a=b>"), "b");
  // After "3" the letter keeps its case, and a lower-case "b" is no date command.
  EXPECT_EQ(Uf("3b20240101 1"), "");  // "3" keeps its second character as it is
}

TEST_F(Dispatch, UmarciGoesToTheEngine) {
  std::string result = "stale";
  FunctionCall call{engine, record, "IBIS", "umarci", "", 0, 0, output, result};
  // The library does not handle umarci; it returns -1 and leaves the call to the engine.
  EXPECT_EQ(library.Call(call), -1);
}

class EndToEnd : public UfTest {
 protected:
  // Without this link the engine cannot reach the &uf selectors.
  EndToEnd() { engine.SetFunctionLibrary(&library); }

  std::string Run(std::string_view format, int* code = nullptr) {
    std::string out;
    int c = engine.FormatRecord(record, "IBIS", {}, format, out);
    if (code) *code = c;
    for (char& ch : out)
      if (ch == '\r') ch = '\n';
    return out;
  }
};

TEST_F(EndToEnd, SelectorsInsideFormats) {
  record =
      MakeRecord({"200#^AВойна и мир", "700#^AТолстой", "700#^AЩербаков", "10#^A0-306-40615-2"});
  EXPECT_EQ(Run("&uf('Av200^a#1')"), "Война и мир");
  EXPECT_EQ(Run("(&uf('Av700^a'),&uf('+3E',v700^a)/)"),
            "Толстой%D2%EE%EB%F1%F2%EE%E9\n"
            "Щербаков%D9%E5%F0%E1%E0%EA%EE%E2\n");
  // Tx transliterates each 700 ^a into Latin letters.
  EXPECT_EQ(Run("(&uf('Tx',v700^a)/)"), "Tolstoi\nShcherbakov\n");
  EXPECT_EQ(Run("if &uf('C',v10^a)='0' then 'valid' else 'invalid' fi"), "valid");
}

TEST_F(EndToEnd, GlobalVariablesWrittenAndReadInOneFormat) {
  record = MakeRecord({"606#b", "606#a", "606#b"});
  EXPECT_EQ(Run("(&uf('+7U1#0#',v606)) &uf('+7G1') &uf('+1R1') '|' (g1+|;|)"), "b\n\na|b;a");
  EXPECT_EQ(Run("&uf('+7R1#2')"), "a");  // and in the next evaluation
}

TEST_F(EndToEnd, ServerSelectorEndsTheEvaluation) {
  int code = 0;
  // The server selector D stops the format, and FormatRecord returns code 999.
  Run("'a' &uf('D1') 'b'", &code);
  EXPECT_EQ(code, 999);
}

TEST_F(EndToEnd, PostProcessingRequests) {
  // +F, [ and ! request post-processing of the whole output: +F drops the braced markup, [ removes
  // the [[...]] part, and ! reduces the doubled period.
  EXPECT_EQ(Run("'{\\b x\\b0}' &uf('+F')"), "x");
  EXPECT_EQ(Run("'a[[1]]b' &uf('[')"), "ab");
  EXPECT_EQ(Run("'a..b' &uf('!')"), "a.b");
}

}  // namespace
}  // namespace korva::test
