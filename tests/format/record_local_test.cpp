// Which formats may be shared out between engines: those whose output over a
// record reads nothing but that record. A "yes" that is wrong would give a
// list records formatted with another record's globals, so every way a
// format reaches beyond its record must answer "no".
#include <gtest/gtest.h>

#include <string>

#include "format/engine.h"
#include "format/record_local.h"
#include "format_test_support.h"

namespace korva::test {
namespace {

TEST(RecordLocalFormat, OnlyFormatsThatReadTheirRecordAloneAreShared) {
  FormatEngine engine;
  struct Case {
    const char* format;
    bool local;
  };
  const Case cases[] = {
      {"mhl,v200^a,\" : \"v200^e,(|; |+v701^a),'MFN: ' mfn(6)", true},
      {"if p(v910) then '  ' v910^a,| inv. |v910^b fi,/", true},
      {"f(rsum((if p(v910) then '1;' fi)),0,0),s(v1,v2),val(v3),a(v4)", true},
      {"mpu,v200*2.5,v300(5,10),d700,n701", true},
      {"'Lang: ' v101+|, |", true},
      // Names that end in "L" or "REF" are not those functions.
      {"mhl,v1,mdl,v2,MPL,vaL(v3),'AXREF'", true},
      {"", true},
      // Global variables, in either case, anywhere.
      {"g1", false},
      {"v200,G12^a", false},
      // The menu look-up reads a file of the database, nothing else.
      {"(if p(v910) then &uf('Kstatus.mnu|'v910^a)/ fi)", true},
      {"&DIDIDU(`kstatus.mnu|`v910^a)", true},
      // Other "&" functions, the dictionary and other records.
      {"&uf('+7W1#',v900)", false},
      {"&uf('+K ranges.mnu|'v1)", false},
      {"&uf(\"Kstatus.mnu|\"v1)", false},
      {"&uf(v1)", false},
      {"&uf('K',v1),&uf('A',v1)", false},
      {"&ufo('Kstatus.mnu|'v1)", false},
      {"&unifor('Av200#1')", false},
      {"f(l(v200),0,0)", false},
      {"f(L (v200),0,0)", false},
      {"ref(val(v1),v200)", false},
      {"v1^al(v200)", false},
      {"v1,v10l(v200)", false},
      {"!AAL(v200)", false},
      {"'.'ref(1,v200)", false},
      {"Ref(1,v200)", false},
      // A part the evaluator reads character by character: a scan of the
      // tokens would take "',5) g1 '" for a literal; a run reads G1.
      {"v10(',5) g1 ", false},
      // Only mentioned in a literal: one engine, which is never wrong.
      {"'p. 1 l.' v200", false},
      {"'g1'", false},
      // The byte that sends the rest of the format to the server.
      {"v200\x1c", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatReadsOnlyItsRecord(c.format, engine.UpperTable()), c.local) << c.format;

  // Names are read through the engine's upper-case table: a byte that the
  // table turns into "G" starts a global as "G" does.
  std::string table(255, '\0');
  for (int c = 1; c < 256; ++c) table[static_cast<size_t>(c - 1)] = static_cast<char>(c);
  table[0x7E - 1] = 'G';
  engine.ReplaceUpperTable(table);
  EXPECT_FALSE(FormatReadsOnlyItsRecord("v200,~1", engine.UpperTable()));
}

// A second engine given the first one's tables formats as the first does.
TEST(RecordLocalFormat, ACopyOfTheCharacterTablesFormatsAsTheOriginal) {
  FormatEngine original;
  original.SetCodePage("cp866");
  std::string table(255, '\0');
  for (int c = 1; c < 256; ++c) table[static_cast<size_t>(c - 1)] = static_cast<char>(c);
  table['b' - 1] = 'Q';
  original.ReplaceUpperTable(table);
  FormatEngine copy;
  copy.CopyCharacterTables(original);
  FormatEngine fresh;
  TDbRecord record = MakeRecord({"1#abc"});
  const char* format = "mpu,v1";
  EXPECT_EQ(test::Run(copy, record, format).text, test::Run(original, record, format).text);
  EXPECT_NE(test::Run(copy, record, format).text, test::Run(fresh, record, format).text);
  EXPECT_EQ(copy.CodePageName(), original.CodePageName());
}

}  // namespace
}  // namespace korva::test
