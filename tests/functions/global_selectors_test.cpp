/*
 * Tests the global-variable selectors (+7, +1, AG, +99). Each variable is kept as CR LF-joined
 * lines in the library state and mirrored in the engine's global record, with one occurrence of
 * tag n for each line of variable n. The tests write, read, edit, combine, sort, load and rebuild
 * variables, and check both stores after the steps that change them.
 */
#include "uf_test_support.h"

namespace korva::test {
namespace {

class GlobalSelectors : public UfTest {
 protected:
  std::vector<std::string> GlobalFields(int tag) {
    std::vector<std::string> texts;
    TDbRecord& g = engine.GlobalRecord();
    // Walks occurrences 1, 2, ... of the tag until one is missing, collecting the text of each
    // field.
    for (int k = 1; RecordFindOccurrence(g, tag, k) > 0; ++k)
      texts.push_back(RecordFieldText(g, RecordFindOccurrence(g, tag, k)));
    return texts;
  }
  std::vector<std::string>& Vars() { return library.State().globalVariables; }
};

TEST_F(GlobalSelectors, WrittenAndReadBackWithinOneFormat) {
  EXPECT_EQ(Uf("+7W3#beta\r\nalpha\r\nbeta"), "");
  // Writing variable 3 sizes the vector to four, slots 0 to 2 included.
  EXPECT_EQ(Vars().size(), 4u);
  EXPECT_EQ(GlobalFields(3), (std::vector<std::string>{"beta", "alpha", "beta"}));
  const UfCase cases[] = {
      {"+1R3", "beta\r\nalpha\r\nbeta"},
      {"+7R3#2", "alpha"},
      {"+7R3#-1", "beta"},
      {"+7R3#0", "beta\r\nalpha\r\nbeta"},
      {"+7R3#4", ""},
      {"+7R9#1", ""},
      {"+7I3#ALPHA", "1"},
      {"+7I3#gamma", ""},
      {"+1G3", "beta\r\nalpha"},
      {"AG3#2", "alpha"},
      {"AG3#9", ""},
      {"AG3.2#1", "be"},
      {"AG9#1", ""},
      {"11L ?@x y z", "y"},
  };
  EXPECT_UF_CASES(cases);
  EXPECT_EQ(Uf("+7R3", 2), "alpha");  // without "#": the iteration
}

TEST_F(GlobalSelectors, ChangingVariables) {
  Uf("+7W1#b\r\na\r\nc\r\na");
  Uf("+7W2#a\r\nc\r\nx");
  Uf("+7U1#2#inserted");
  EXPECT_EQ(Vars()[1], "b\r\ninserted\r\na\r\nc\r\na");
  EXPECT_EQ(GlobalFields(1), (std::vector<std::string>{"b", "inserted", "a", "c", "a"}));
  Uf("+7U1#99#last");
  EXPECT_EQ(GlobalFields(1).back(), "last");
  // G drops later duplicates: the second "a" goes and "last" stays.
  Uf("+7G1");
  EXPECT_EQ(Vars()[1], "b\r\ninserted\r\na\r\nc\r\nlast");
  // M keeps the lines of variable 1 that also appear in variable 2, in variable 1's order, here
  // joined by a bare CR.
  Uf("+7M1#2");
  EXPECT_EQ(Vars()[1], "a\rc");
  EXPECT_EQ(GlobalFields(1), (std::vector<std::string>{"a", "c"}));
  Uf("+7W5#Pear\r\napple\r\nBanana");
  // T sorts regardless of case, and #V reverses the order.
  Uf("+7T5");
  EXPECT_EQ(Vars()[5], "apple\r\nBanana\r\nPear");
  Uf("+7T5#V");
  EXPECT_EQ(Vars()[5], "Pear\r\nBanana\r\napple");
  Uf("+7W-1#ignored");
  Uf("+7Wx#ignored");
  // A negative or non-numeric variable number changes nothing.
  EXPECT_EQ(Vars().size(), 6u);
  // A bare +7 empties every variable and the fields of the global record.
  Uf("+7");
  EXPECT_TRUE(Vars().empty());
  EXPECT_EQ(RecordFieldCount(engine.GlobalRecord()), 0);
}

TEST_F(GlobalSelectors, CombiningReferences) {
  Vars() = {"zero", "a\r\nb\r\nb", "b\r\nc", "x"};
  // R joins variables 1 and 2 line by line and keeps duplicates, while M gives their common lines
  // once each. I, T and V act on the literal text that follows.
  const UfCase cases[] = {
      {"+1R1#2", "a\r\nb\r\nb\r\nb\r\nc"},
      {"+1M1,2", "b"},
      {"+1M2,1", "b"},
      {"+1Itwo\r\none\r\ntwo", "two\r\none"},
      {"+1Tb\r\nA\r\nc", "A\r\nb\r\nc"},
      {"+1Vb\r\nA\r\nc", "c\r\nb\r\nA"},
      {"+1A1,2", ""},
  };
  EXPECT_UF_CASES(cases);
  // *+1 and *-1 pick the variable relative to the iteration: with iteration 2 they read variables
  // 3 and 1.
  EXPECT_EQ(Uf("+1R*+1", 2), "x");
  EXPECT_EQ(Uf("+1R*-1", 2), "a\r\nb\r\nb");
  Uf("+1");
  EXPECT_TRUE(Vars().empty());
}

TEST_F(GlobalSelectors, LoadingAndRebuilding) {
  // Each percent-decoded line n#text appends text to variable n, and lines for variable 0 are
  // dropped.
  Uf("+992%23first%0D%0A2%23second%0D%0A0%23dropped%0D%0A4%23%C0");
  EXPECT_EQ(Vars().size(), 5u);
  EXPECT_EQ(Vars()[2], "first\r\nsecond");
  EXPECT_EQ(Vars()[4], "А");
  EXPECT_EQ(GlobalFields(2), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(GlobalFields(0), std::vector<std::string>{});
  RecordInit(engine.GlobalRecord());
  // +1U rebuilds the global record from the variables after it was wiped.
  Uf("+1U");
  EXPECT_EQ(GlobalFields(4), std::vector<std::string>{"А"});
}

TEST_F(GlobalSelectors, MenuTextsOfVariableLines) {
  host.files["codes.mnu"] = "1\r\nOne\r\n2\r\nTwo\r\n2\r\nDeux\r\n";
  Vars() = {"1\r\n2\r\n3"};
  // The menu pairs codes with texts. K takes the first text of each code and skips code 3, which
  // has none, while O takes every text, so code 2 yields both Two and Deux.
  EXPECT_EQ(Uf("+1Kcodes.mnu|0"), "One\r\nTwo");
  EXPECT_EQ(Uf("+1Ocodes.mnu|0"), "One\r\nTwo\r\nDeux");
}

}  // namespace
}  // namespace korva::test
