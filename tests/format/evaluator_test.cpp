#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "format_test_support.h"

namespace korva {
namespace {

using test::MakeRecord;

struct Case {
  const char* format;
  const char* expected;
  int code = 0;
};

// The record most cases run over.
TDbRecord Catalogue() {
  return MakeRecord({"200#^aA^bB", "200#^aC", "10#Hello", "700#^aSmith^bJohn", "300#<Moscow=MSK>",
                     "301#Alpha><Beta", "20#5;7.5", "21#a1b2c3", "22#-4.5e1x", "23#no digits",
                     "910#^aX^b1", "910#^aY", "910#^aZ^b3"},
                    42);
}

// One engine for the cases of every table: it keeps what it learnt of each
// format (and of more formats than it has room for) from run to run.
FormatEngine& SharedEngine() {
  static FormatEngine engine;
  return engine;
}

// Each case on a fresh engine, then again on the shared one, before and
// after another record with other fields: what an engine keeps of a format
// must not change its text, its code or the place of its error.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    FormatEngine engine;
    TDbRecord record = Catalogue();
    test::Result r = test::Run(engine, record, c.format);
    EXPECT_EQ(r.text, c.expected) << "format: " << c.format;
    EXPECT_EQ(r.code, c.code) << "format: " << c.format;
    for (int again = 0; again < 2; ++again) {
      TDbRecord same = Catalogue();
      test::Result s = test::Run(SharedEngine(), same, c.format);
      EXPECT_EQ(s.text, c.expected) << "format run again: " << c.format;
      EXPECT_EQ(s.code, c.code) << "format run again: " << c.format;
      EXPECT_EQ(SharedEngine().LastErrorOffset(), engine.LastErrorOffset())
          << "format run again: " << c.format;
      TDbRecord other = MakeRecord({"910#^aW", "10#Other", "200#^aT", "10#Second"}, 7);
      test::Run(SharedEngine(), other, c.format);
    }
  }
}

TEST(Evaluator, FieldsAndLiterals) {
  RunCases({
      {"v200^a", "AC"},
      {"V200^A", "AC"},
      {"v0200^a", "AC"},
      {"v200^a+|; |", "A; C"},
      {"v200^a|; |", "A; C; "},
      {"\"x: \"v200^a", "x: AC"},
      {"|[|v200^a", "[A[C"},
      {"|[|+v200^a", "A[C"},
      {"v200^a\" end\"", "AC end"},
      {"v200^a|;|\".\"", "A;C;."},
      {"(\"<\"v200^a\">\")", "<AC>"},
      {"v200^z\"never\"", ""},
      {"\"prefix\"v999", ""},
      {"v10*1.3", "ell"},
      {"v10*2", "llo"},
      {"v10.2", "He"},
      {"v200^*", "AC"},
      {"v700^*", "Smith"},
      {"'lit'", "lit"},
      {"`back`", "back"},
      {"'unterminated", "unterminated"},
      {"\"has\"d10", "has"},
      {"\"has\"d99", ""},
      {"\"missing\"n10", ""},
      {"\"missing\"n999", "missing"},
      {"d10\"y\"", ""},
  });
}

TEST(Evaluator, ModesAndPunctuation) {
  RunCases({
      {"mhl v700", "Smith, John"},
      {"mdl v700", "Smith, John.  "},
      {"mpl v700", "^aSmith^bJohn"},
      {"mhl v300", "Moscow"},
      {"mhl v301", "Alpha; Beta"},
      {"mhu v10", "HELLO"},
      {"mhu v10 mhl v10", "HELLOHello"},
      {"MHL v200", "A, BC"},
      {"MHL v200+|; |", "A, B; C"},
      {"mdl v10,'x'", "Hello.  x"},
  });
}

TEST(Evaluator, LayoutCommands) {
  RunCases({
      {"'a'#'b'", "a\nb"},
      {"'a'/'b'/", "a\nb\n"},
      {"/'a'", "a"},
      {"'a'x3'b'", "a   b"},
      {"'ab'c5'c'", "ab  c"},
      {"'abcdef'c3'x'", "abcdef\n  x"},
      {"'a'#%'b'", "a\nb"},
      {"mfn", "0000000042"},
      {"mfn(3)", "042"},
      {"mfn(1)", "4"},
      {"v10 (5)", "     Hello"},
      {"v10 (v20)", std::string(20, ' ').append("Hello").c_str()},
  });
}

TEST(Evaluator, RepeatGroups) {
  RunCases({
      {"(v910^a|,|)", "X,Y,Z,"},
      {"(v910^b+|;|)", "1;3"},
      {"('x')", "x"},
      // The fourth iteration finds no v910 and stops the group, but its
      // condition still runs: an absent field compares equal to ''.
      {"(v910^a if v910^b='' then '-' fi)", "XY-Z-"},
      {"(v910^a if p(v910^b) then '!' else break fi)'after'", "X!Yafter"},
      {"(v910^a break)'never'", "X"},
      {"'before' break 'after'", "before"},
      {"(v910^a, (v10))", "X", 2},
      {"(v910^a (v10))", "          XYZ"},
      {"(v910^a", "X", 19},
  });
}

TEST(Evaluator, Conditions) {
  RunCases({
      {"if p(v10) then 'yes' fi", "yes"},
      {"if a(v10) then 'yes' else 'no' fi", "no"},
      {"if a(v99) then 'absent' fi", "absent"},
      {"if p(v700^a) then 'a' fi if p(v700^x) then 'x' fi", "a"},
      {"if v10='Hello' then 'eq' fi", "eq"},
      {"if v10:'ELL' then 'has' fi", "has"},
      {"if v10:'Hellox' then 'has' else 'not' fi", "not"},
      {"if 'abc'<'abd' and 'ab'<'abc' then 'lt' fi", "lt"},
      {"if not p(v10) or mfn=42 then 'or' fi", "or"},
      {"if (1+2)*3=9 then 'arith' fi", "arith"},
      {"if -2<1 then 'neg' fi", "neg"},
      {"if p(v10) then if p(v99) then 'x' else 'inner' fi fi", "inner"},
      {"if a(v10) then if p(v1) then 'x' fi 'y' else 'z' fi", "z"},
      {"if v10 then 'x' fi", "", 26},
      {"if p(v10) 'x' fi", "", 8},
      {"if p(v10) then 'x'", "x", 53},
      {"if a(v10) then 'x'", "", 53},
      {"if 1/0=1 then fi", "", 62},
      {"if 1='a' then fi", "", 26},
  });
}

// F(x,w,d) writes numbers itself rather than through printf; every digit,
// rounding and sign must still be printf's.
TEST(Evaluator, NumbersAreWrittenAsPrintfWritesThem) {
  const char* values[] = {"0", "-0.3", "0.5", "1.5", "2.5", "-2.5", "0.125", "0.375", "1e-7",
                          "123456.789", "-99.995", "2147483646", "-2147483646", "7e20",
                          "1.0000000000000002", "3.14159265358979", "-1e-300", "5e-324", "1e300",
                          // Whole numbers, which are read without the general
                          // conversion up to fifteen digits.
                          "+12", "007", "999999999999999", "9999999999999999", "-123456789012345"};
  FormatEngine engine;
  for (const char* value : values) {
    for (int decimals : {0, 1, 2, 3, 7, 17, 60}) {
      TDbRecord record = test::MakeRecord({std::string("30#") + value});
      const std::string format = "f(val(v30),0," + std::to_string(decimals) + ")";
      const double x = std::strtod(value, nullptr);
      char expected[128];
      if (decimals == 0)
        std::snprintf(expected, sizeof expected, "%.0f", std::nearbyint(x));
      else
        std::snprintf(expected, sizeof expected, "%.*f", decimals, x);
      if (decimals == 0 && std::fabs(x - 1) >= 2147483647.0) expected[0] = '\0';
      EXPECT_EQ(test::Run(engine, record, format).text, expected) << format << " of " << value;
    }
  }
}

TEST(Evaluator, Functions) {
  RunCases({
      {"f(rsum(v20),1,1)", "12.5"},
      {"f(ravr(v21),1,0)", "2"},
      {"f(val(v22),1,0)", "-45"},
      {"f(rsum(v23),1,0)", "0"},
      {"f(rsum(v99),1,0)", "0"},
      {"f(rmin(v20),1,1) f(rmax(v20),1,1)", "5.07.5"},
      {"f(3.14159,8,2)", "    3.14"},
      {"f(2.7,4,0)", "   3"},
      {"f(2.5,4,0)", "   2"},
      {"f(1e12,4,0)", "****"},
      {"s(v10,'!')", "Hello!"},
      {"s('ab')(3)", "   ab"},
      {"if l('')=0 then 'zero' fi", "zero"},
      {"ref(0,v10)'x'", "x"},
      // Arguments nested deeper than any earlier run of the engine went.
      {"s(s(s('ab'),'c'),'d')", "abcd"},
      {"s('<',&nosuch(s('a',&nosuch(s('b')))),'>')", "<>"},
      {"&nosuch('a')'x'", "x"},
      {"rsum(v20)", "", 60},
      {"p(v10)", "", 60},
      {"f('a')", "", 58},
      {"f(1,2,3,4)", "", 19},
      {"if p('x') then fi", "", 61},
      {"if p(v10 then fi", "", 19},
      {"if val(v20) then fi", "", 26},
      {"if val=1 then fi", "", 102},
      {"ref('a',v10)", "", 28},
      {"ref(1 v10)", "", 28},
      {"ref(5,v10)", "", 999},
      {"if l('x')=1 then fi", "", 999},
  });
}

TEST(Evaluator, ScannerErrors) {
  RunCases({
      {"v", "", 99},
      {"vx10", "", 99},
      {"mxl", "", 99},
      {"'a'\t'b'", "a", 99},
      {"'a'\n'b'", "a", 99},
      {"v10+v10", "", 54},
      {"mfn(3", "", 19},
      {"v10(3", "", 19},
      {")", "", 99},
      {"fi", "", 99},
      {"'a' \x1C", "a", 999},
      {"if a(v10) then 'x' else 'y' else fi", "y", 99},
  });
}

TEST(Evaluator, EscapeAndPageCommands) {
  FormatEngine engine;
  TDbRecord record = Catalogue();
  std::string out;
  engine.FormatRecord(record, "", {}, "'a'np(3)nc'b'", out);
  EXPECT_EQ(out, std::string("a\x0C\x03\x0B", 4).append("\0b", 1).substr(0, 4));
  engine.FormatRecord(record, "", {}, "'a'!|esc|'b'", out);
  // The zero byte after an escape ends the delivered text.
  EXPECT_EQ(out,
            "a\x1B"
            "esc");
}

TEST(Evaluator, RepeatLimitAndPrefixLimit) {
  FormatEngine engine;
  class Always : public FunctionLibrary {
   public:
    int Call(FunctionCall& call) override {
      call.result = "x";
      return 0;
    }
  } always;
  engine.SetFunctionLibrary(&always);
  TDbRecord record = Catalogue();
  std::string out;
  EXPECT_EQ(engine.FormatRecord(record, "", {}, "(&uf('a'))", out), kErrTooManyRepeats);
  EXPECT_EQ(out.size(), 5001u);

  std::string many;
  for (int i = 0; i < 1001; ++i) many += "\"p\"";
  EXPECT_EQ(engine.FormatRecord(record, "", {}, many + "v10", out), kErrTooManyPrefixes);
  many.erase(0, 3);
  EXPECT_EQ(engine.FormatRecord(record, "", {}, many + "v10", out), 0);
}

TEST(Evaluator, HostileNestingEndsWithAnError) {
  FormatEngine engine;
  TDbRecord record = Catalogue();
  std::string out;
  std::string deep = "if " + std::string(100000, '(') + "1";
  EXPECT_EQ(engine.FormatRecord(record, "", {}, deep, out), kErrTooDeep);
  std::string conditions;
  for (int i = 0; i < 5000; ++i) conditions += "if p(v10) then ";
  EXPECT_EQ(engine.FormatRecord(record, "", {}, conditions, out), kErrTooDeep);
}

TEST(Evaluator, FunctionsSeeArgumentIterationAndOutput) {
  FormatEngine engine;
  struct Recorder : FunctionLibrary {
    std::vector<std::string> seen;
    int Call(FunctionCall& call) override {
      seen.push_back(std::string(call.name) + ":" + std::string(call.argument) + ":" +
                     std::to_string(call.iteration) + ":" + call.output);
      if (!call.argument.empty()) call.result = "<" + std::string(call.argument) + ">";
      return 0;
    }
  } recorder;
  engine.SetFunctionLibrary(&recorder);
  TDbRecord record = Catalogue();
  test::Result r = test::Run(engine, record, "'o'(&uf(v910^a))");
  EXPECT_EQ(r.text, "o<X><Y><Z>");
  // The fourth iteration finds no occurrence and its empty call ends the group.
  ASSERT_EQ(recorder.seen.size(), 4u);
  EXPECT_EQ(recorder.seen[0], "UF:X:1:o");
  EXPECT_EQ(recorder.seen[2], "UF:Z:3:o<X><Y>");
  EXPECT_EQ(recorder.seen[3], "UF::4:o<X><Y><Z>");
}

TEST(Evaluator, FormatTextFollowsTheCodePage) {
  FormatEngine engine;
  TDbRecord record = Catalogue();
  std::vector<std::string> lines;
  // "'\xC0'" is a capital A in Cyrillic on Windows-1251 and an A with a
  // grave accent on Windows-1252; the text is the same, its meaning is not.
  engine.FormatToLines(record, "", "'\xC0'", lines);
  EXPECT_EQ(lines, std::vector<std::string>{"\xD0\x90"});
  engine.SetCodePage("windows-1252");
  engine.FormatToLines(record, "", "'\xC0'", lines);
  EXPECT_EQ(lines, std::vector<std::string>{"\xC3\x80"});
}

TEST(Evaluator, ErrorPlaceIsToldAgainWhenTheFormatRunsAgain) {
  FormatEngine engine;
  for (int run = 0; run < 2; ++run) {
    TDbRecord record = Catalogue();
    std::vector<std::string> lines;
    FormatReport report;
    EXPECT_EQ(engine.FormatToLines(record, "", "!'one',v200^a,if v10 then fi", lines, &report), 26);
    // At "then", the item after the expression; the "!" is column 1.
    EXPECT_EQ(report.place.column, 22) << "run " << run;
    EXPECT_EQ(lines, std::vector<std::string>{"oneAC"});
  }
}

TEST(Evaluator, ErrorKeepsTextWrittenBefore) {
  FormatEngine engine;
  TDbRecord record = Catalogue();
  std::vector<std::string> lines;
  int code = engine.FormatToLines(record, "", "!'one'#'two'#vx", lines);
  EXPECT_EQ(code, 99);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

TEST(Evaluator, GlobalSelectorsReadTheGlobalRecord) {
  FormatEngine engine;
  GlobalReplaceVariable(engine.GlobalRecord(), 5, "first\r\nsecond");
  TDbRecord record = Catalogue();
  RunCases({});
  test::Result r = test::Run(engine, record, "g5+|, |' 'if p(g5) then 'set' fi");
  EXPECT_EQ(r.text, "first, second set");
}

TEST(Evaluator, ChangedRecordIsSeenByTheRestOfTheFormat) {
  FormatEngine engine;
  struct AddField : FunctionLibrary {
    int Call(FunctionCall& call) override {
      RecordAddField(call.record, 77, "added");
      return 0;
    }
  } add;
  engine.SetFunctionLibrary(&add);
  TDbRecord record = Catalogue();
  EXPECT_EQ(test::Run(engine, record, "v77 &uf('x') v77").text, "added");
}

TEST(Evaluator, RetaggedFieldIsSeenUnderItsNewTag) {
  FormatEngine engine;
  // The record keeps its size and its texts: only a tag changes.
  struct Retag : FunctionLibrary {
    int Call(FunctionCall& call) override {
      for (RecordEntry& entry : call.record.entries)
        if (entry.value == 10) entry.value = 77;
      return 0;
    }
  } retag;
  engine.SetFunctionLibrary(&retag);
  for (int run = 0; run < 2; ++run) {
    TDbRecord record = Catalogue();
    EXPECT_EQ(test::Run(engine, record, "v10,'|',&uf('x'),v10,'|',v77").text, "Hello||Hello");
  }
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// Records of ordinary tags, of tags past the index's direct range and of
// both, one after another through one engine: the index of each record
// must not keep anything of the one before.
TEST(Evaluator, FieldsAreFoundWhateverTheirTags) {
  struct TagCase {
    std::vector<std::string> fields;
    const char* expected;
  };
  const char* const format = "v10+|,|'|'v9999'|'v10000'|'v12345+|,|'|'v20";
  const TagCase cases[] = {
      {{"10#a", "20#b"}, "a||||b"},
      {{"12345#x", "10#a", "12345#y", "20#b"}, "a|||x,y|b"},
      {{"9999#n", "10000#m", "10#a"}, "a|n|m||"},
      {{"20#b", "10#a", "10#c"}, "a,c||||b"},
      {{"12345#x"}, "|||x|"},
      {{}, "||||"},
      {{"10#a", "20#b"}, "a||||b"},
  };
  FormatEngine engine;
  for (int round = 0; round < 2; ++round) {
    for (const TagCase& c : cases) {
      TDbRecord record = MakeRecord(c.fields);
      EXPECT_EQ(test::Run(engine, record, format).text, c.expected) << c.fields.size();
      // One tag alone is found by a walk over the fields, not the index.
      const std::string_view expected = c.expected;
      EXPECT_EQ(test::Run(engine, record, "v10+|,|").text, expected.substr(0, expected.find('|')))
          << c.fields.size();
    }
  }
}

// A subfield as the field item writes it: found a word at a time in texts
// of every length, with the delimiter and the bytes of the modes'
// punctuation at every place. Mode P is checked against a plain search;
// mode H against the same value given as a whole field (the general path).
TEST(Evaluator, SubfieldsAreFoundInTextsOfEveryLength) {
  auto reference = [](const std::string& text, char code) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '^' || (text[i + 1] != code && text[i + 1] != code + 32)) continue;
      size_t end = text.find('^', i + 2);
      return text.substr(i + 2, end == std::string::npos ? std::string::npos : end - i - 2);
    }
    return std::string();
  };
  const char alphabet[] = {'^', 'b', 'B', 'a', '<', '=', '>', '?', '_', ';', 'x', '\xD0', '\xDE'};
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  FormatEngine engine;
  for (int n = 0; n < 3000; ++n) {
    const size_t length = next() % 40;
    std::string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[next() % sizeof alphabet];
    const std::string value = reference(text, 'B');
    if (value.find('^') != std::string::npos) continue;
    TDbRecord record = MakeRecord({"1#" + text, "2#" + value});
    EXPECT_EQ(test::Run(engine, record, "v1^b").text, value) << text;
    EXPECT_EQ(test::Run(engine, record, "mhl v1^b").text, test::Run(engine, record, "mhl v2").text)
        << text;
  }
}

TEST(Evaluator, MfnIsWrittenAsPrintfWouldInItsWidth) {
  struct MfnCase {
    int mfn;
    const char* format;
    const char* expected;
  };
  const MfnCase cases[] = {
      {42, "mfn(10)", "0000000042"},  {42, "mfn(12)", "0000000042"},
      {42, "mfn(2)", "42"},           {1234567, "mfn(3)", "123"},
      {1234567, "mfn", "0001234567"}, {0, "mfn(4)", "0000"},
      {-5, "mfn(4)", "-005"},         {-5, "mfn(1)", "-"},
      {-5, "mfn(2)", "-5"},           {2147483647, "mfn", "2147483647"},
  };
  FormatEngine engine;
  for (const MfnCase& c : cases) {
    TDbRecord record = MakeRecord({}, c.mfn);
    EXPECT_EQ(test::Run(engine, record, c.format).text, c.expected) << c.mfn << " " << c.format;
  }
}

// Commas between statements are stepped over once the walk knows what
// follows them; a condition after them still decides for each record.
TEST(Evaluator, CommasBeforeAConditionKeepItsDecision) {
  FormatEngine engine;
  const char* const format = "'a',,,if p(v77) then 'b' fi,,'c',v77,,";
  for (int round = 0; round < 3; ++round) {
    TDbRecord with = MakeRecord({"77#x"});
    TDbRecord without = MakeRecord({"10#y"});
    EXPECT_EQ(test::Run(engine, with, format).text, "abcx");
    EXPECT_EQ(test::Run(engine, without, format).text, "ac");
  }
}

// The output string is kept longer than what is written, as room to write
// into: a long output before a short one leaves nothing behind, and the
// 64 MiB limit holds for bytes, literals and blanks alike.
TEST(Evaluator, OutputGrowsAndStopsAtItsLimit) {
  FormatEngine engine;
  TDbRecord record = MakeRecord({"10#Hello"});
  std::string out;
  EXPECT_EQ(engine.FormatRecord(record, "", {}, "x5000,v10", out), 0);
  EXPECT_EQ(out, std::string(5000, ' ') + "Hello");
  EXPECT_EQ(engine.FormatRecord(record, "", {}, "v10", out), 0);
  EXPECT_EQ(out, "Hello");

  const size_t limit = size_t{64} << 20;
  const std::string formats[] = {"x" + std::to_string(limit) + ",'a'",
                                 "x" + std::to_string(limit) + ",#",
                                 "x" + std::to_string(limit - 3) + ",'" + std::string(5, 'y') + "'",
                                 "x" + std::to_string(limit - 3) + ",x5"};
  for (const std::string& format : formats) {
    for (int again = 0; again < 2; ++again) {
      EXPECT_EQ(engine.FormatRecord(record, "", {}, format, out), kErrOutputTooLarge) << format;
      EXPECT_EQ(engine.LastErrorOffset(), format.find(',') + 1) << format;
      EXPECT_LE(out.size(), limit) << format;
    }
  }
}

}  // namespace
}  // namespace korva
