#include <gtest/gtest.h>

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
