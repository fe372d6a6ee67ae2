/*
 * Covers the &uf selectors that read text resources and configuration through the host: menu
 * lookups, range tables, code levels, resource lines picked by iteration, and client settings. The
 * fixture fills host.files, which the host serves by exact name only, so an unknown file yields
 * "".
 */
#include "uf_test_support.h"

namespace korva::test {
namespace {

class ResourceSelectors : public UfTest {
 protected:
  ResourceSelectors() {
    // "rus" appears twice, so K returns the first match and "+O" returns every match, joined by
    // CR.
    host.files["lang.mnu"] = "rus\r\nРусский\r\neng\r\nEnglish\r\nrus\r\nRussian\r\n*****\r\n";
    // Range table: the texts are lower bounds in ascending order.
    host.files["shelves.mnu"] = "1\r\nА\r\n2\r\nИ\r\n3\r\nП\r\n4\r\nЭ\r\n";
    host.files["udc.mnu"] =
        "53\r\nPhysics\r\n531\r\nMechanics\r\n5311\r\nStatics\r\n*****\r\nend\r\n";
    host.files["list.txt"] = "first\r\nsecond\r\nthird\r\n";
    host.files["cp1251.txt"] = "\xcf\xf0\xe8\xe2\xe5\xf2\r\n";  // "Привет" in the code page
  }
};

TEST_F(ResourceSelectors, MenuLookup) {
  const UfCase cases[] = {
      {"Klang.mnu|eng", "English"},
      {"Klang.mnu\\rus", "Русский"},
      {"Klang.mnu|RUS", ""},
      {"Klang.mnu!RUS", "Русский"},
      {"Klang.mnu", ""},
      {"Kmissing.mnu|rus", ""},
      {"+Olang.mnu|rus", "Русский\rRussian"},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(ResourceSelectors, RangeLookup) {
  // Each text is the lower bound of its code's range: "Борисов" falls between А and И and gives 1.
  // "иванов" gives 2 because case is ignored.
  const UfCase cases[] = {
      {"+Kshelves.mnu|Борисов", "1"}, {"+Kshelves.mnu|иванов", "2"},
      {"+Kshelves.mnu|Йорк", "2"},     // sorted with "И"
      {"+Kshelves.mnu|Яковлев", "4"},  // after every bound: the last range
      {"+Kshelves.mnu|Ыгыр", ""},     {"+Kshelves.mnu|", ""},
      {"+Kshelves.mnu", ""},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(ResourceSelectors, CodeLevels) {
  // Each prefix of the key found as a menu code becomes a lettered level ending in "%". When no
  // code matches, the key itself becomes level ^A.
  const UfCase cases[] = {
      {"+Ludc.mnu|53117", "^A53%^B531%^C5311%"},
      {"+Ludc.mnu|99", "^A99%"},
      {"+Ludc.mnu|end", "^Aend%"},  // the last line does not count
      {"+Ludc.mnu", ""},
  };
  EXPECT_UF_CASES(cases);
}

TEST_F(ResourceSelectors, CodeLevelsBeyondSixPrefixes) {
  host.files["deep.mnu"] = "12\r\n123\r\n1234\r\n12345\r\n123456\r\n1234567\r\n12345678\r\nx\r\n";
  EXPECT_EQ(Uf("+Ldeep.mnu|12345678"), "^A12%^B123%^C1234%^D12345%^F123456%^G12345678%");
}

TEST_F(ResourceSelectors, ResourceLinesByIteration) {
  EXPECT_EQ(Uf("+5Tlang.mnu"), "rus");
  EXPECT_EQ(Uf("+5Flang.mnu", 2), "English");
  EXPECT_EQ(Uf("+5Flist.txt", 3), "third");
  EXPECT_EQ(Uf("+5Flist.txt", 4), "");
  EXPECT_EQ(Uf("+9C10,,list.txt"), "first\r\nsecond\r\nthird\r\n");
  EXPECT_EQ(Uf("+9C10,,list.txt", 2), "second");
  EXPECT_EQ(Uf("+9C10,,list.txt", 4), "");
  EXPECT_EQ(Uf("+9C10,,cp1251.txt"), "Привет\r\n");
  EXPECT_EQ(Uf("+9C0,,list.txt"), "");  // only database directories are served
}

TEST_F(ResourceSelectors, ClientConfiguration) {
  host.config["Main/Dbname"] = "IBIS";
  host.config["Main/Greeting"] = "\xcf\xf0\xe8\xe2\xe5\xf2";
  const UfCase cases[] = {
      {"IMain,Dbname,none", "IBIS"},
      {"IMain,Missing,none", "none"},
      {"IMain,Greeting,", "Привет"},
      {"IMain", ""},
  };
  EXPECT_UF_CASES(cases);
  engine.SetHost(nullptr);
  EXPECT_EQ(Uf("IMain,Dbname,fallback"), "fallback");
}

}  // namespace
}  // namespace korva::test
