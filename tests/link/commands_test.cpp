// Each command's parameter lines as the server receives them and its answer
// handling; the text-file cache and menu files.
#include <gtest/gtest.h>

#include <functional>

#include "link/menu_file.h"
#include "support/link_test.h"

namespace korva {
namespace {

using test::AnswerTo;
using test::FakeServer;
using test::Reply;
using test::Request;
using V = std::vector<std::string>;

// Fake-server fixture: every request is answered through AnswerTo with next as the data lines, so
// Answer must come before the call it shapes, and Last is the newest request.
class CommandsTest : public test::FakeServerLinkTest {
 protected:
  CommandsTest() : FakeServerLinkTest([this](const Request& r) { return AnswerTo(r, next); }) {}
  // The server answers with these data lines next.
  void Answer(V lines) { next = std::move(lines); }
  const Request& Last() { return server.Requests().back(); }

  V next = {"0"};
  ResultList result;
};

// For each case, one ServerLink call must return 1. The command code must match in both header
// places, and the parameter lines and result texts must be exact. Line values are checked only
// when listed.
TEST_F(CommandsTest, ParameterLinesAndAnswerShapes) {
  struct Case {
    const char* name;
    std::function<int(ServerLink&, ResultList&)> run;
    std::string code;
    V params;
    V answer;
    V texts;
    std::vector<int32_t> values;  // empty: not checked
  };
  TDbRecord record;
  record.entries = {{"0", 0}, {"", 5}, {"1", 0}, {"{G}", kRecordIdentityTag}, {"T", 200}};
  const std::string oneLine = RecordAsOneLine(record);
  const Case cases[] = {
      {"B",
       [](ServerLink& l, ResultList& r) { return l.UnregisterClient("ivanov", r); },
       "B",
       {"ivanov"},
       {"0"},
       {"0"},
       {}},
      {"O",
       [](ServerLink& l, ResultList& r) { return l.DatabaseInfo("IBIS", r); },
       "O",
       {"IBIS"},
       {"0", "12"},
       {"0", "12"},
       {}},
      {"G range",
       [](ServerLink& l, ResultList& r) {
         // The range goes out unchanged, and "5#Five" is split into value 5 and text "Five". The
         // code line keeps value 0.
         return l.FormatRecords("IBIS", "@brief", {"0", "5", "9"}, r);
       },
       "G",
       {"IBIS", "@brief", "0", "5", "9"},
       {"0", "5#Five", "9#Nine"},
       {"0", "Five", "Nine"},
       {0, 5, 9}},
      {"G list",
       [](ServerLink& l, ResultList& r) {
         // In a list of four numbers, the first goes out as "2" and the rest are sent unchanged.
         return l.FormatRecords("IBIS", "v200", {"3", "5", "7", "9"}, r);
       },
       "G",
       {"IBIS", "v200", "2", "5", "7", "9"},
       {"0"},
       {"0"},
       {}},
      {"G virtual",
       [&](ServerLink& l, ResultList& r) {
         // A virtual record is sent as "-2" followed by the record on one line.
         return l.FormatVirtualRecord("IBIS", "v200", record, r);
       },
       "G",
       {"IBIS", "v200", "-2", oneLine},
       {"0", "T"},
       {"0", "T"},
       {}},
      {"H",
       [](ServerLink& l, ResultList& r) { return l.ReadTerms("IBIS", "A=", 3, "f", r); },
       "H",
       {"IBIS", "A=", "3", "f"},
       {"0", "4#A=ONE", "1#A=TWO"},
       {"0", "A=ONE", "A=TWO"},
       {0, 4, 1}},
      {"H bare",
       [](ServerLink& l, ResultList& r) { return l.ReadTerms("IBIS", "A=", 3, std::nullopt, r); },
       "H",
       {"IBIS", "A=", "3"},
       {"0"},
       {"0"},
       {}},
      {"P",
       [](ServerLink& l, ResultList& r) {
         return l.ReadTermsBack("IBIS", "Z", 2, std::nullopt, r);
       },
       "P",
       {"IBIS", "Z", "2"},
       {"0", "2#Y"},
       {"0", "Y"},
       {0, 2}},
      {"I count 0",
       [](ServerLink& l, ResultList& r) { return l.ReadPostings("IBIS", "A=ONE", 1, 0, r); },
       "I",
       {"IBIS", "1", "0", "", "A=ONE"},
       {"0", "12#3#4", "7"},
       {"0", "12", "0"},
       {}},
      {"I count 5",
       [](ServerLink& l, ResultList& r) { return l.ReadPostings("IBIS", "A=ONE", 1, 5, r); },
       "I",
       {"IBIS", "1", "5", "", "A=ONE"},
       {"0", "12#3#4"},
       {"0", "12#3#4"},
       {}},
      {"K",
       [](ServerLink& l, ResultList& r) { return l.SearchRecords("IBIS", "A=B", 0, 1, "v1", r); },
       "K",
       {"IBIS", "A=B", "0", "1", "v1"},
       {"0", "2", "4#four", "8#eight"},
       {"0", "2", "four", "eight"},
       {0, 0, 4, 8}},
      {"K count 0",
       [](ServerLink& l, ResultList& r) { return l.SearchRecords("IBIS", "A=B", 0, 0, "", r); },
       // The empty format is the last line, ended by nothing.
       "K",
       {"IBIS", "A=B", "0", "0"},
       {"0", "17"},
       {"0", "17"},
       {0, 0}},
      {"7",
       [](ServerLink& l, ResultList& r) {
         // An empty number list is sent as "0 0 0".
         return l.PrintTable("IBIS", "tab", "par", "hdr", "A=B", 1, 2, "fmt", {}, r);
       },
       "7",
       {"IBIS", "tab", "par", "hdr", "A=B", "1", "2", "fmt", "0 0 0"},
       {"0", "{\\rtf1}"},
       {"0", "{\\rtf1}"},
       {}},
      {"2",
       [](ServerLink& l, ResultList& r) {
         return l.RunStatistics("IBIS", "stat", "", 0, 10, "", {"0", "1", "50"}, r);
       },
       "2",
       {"IBIS", "stat", "", "0", "10", "", "0", "1", "50"},
       {"0"},
       {"0"},
       {}},
  };
  for (const Case& c : cases) {
    Answer(c.answer);
    ResultList list;
    ASSERT_EQ(c.run(link, list), 1) << c.name;
    EXPECT_EQ(Last().Code(), c.code) << c.name;
    EXPECT_EQ(Last().HeaderCode(), c.code) << c.name;
    EXPECT_EQ(Last().Params(), c.params) << c.name;
    EXPECT_EQ(list.Texts(), c.texts) << c.name;
    if (!c.values.empty()) {
      std::vector<int32_t> values;
      for (const ResultLine& line : list) values.push_back(line.value);
      EXPECT_EQ(values, c.values) << c.name;
    }
  }
}

// Parameters are separated by a bare LF, and the list numbers each go on a line of their own.
TEST_F(CommandsTest, PrintTableEndsEveryParameterWithLf) {
  link.PrintTable("IBIS", "tab", "p", "h", "", 1, 2, "f", {"3", "5"}, result);
  EXPECT_TRUE(Last().content.ends_with("IBIS\ntab\np\nh\n\n1\n2\nf\n3\n5"));
}

TEST_F(CommandsTest, RegistrationRestartsSequenceAndDropsLine1) {
  link.NoOperation(result);
  link.NoOperation(result);
  Answer({"0", "server greeting", "rest"});
  ASSERT_EQ(link.ConnectAndRegister("127.0.0.1", server.PortText(), "P", "ivanov", "pw", result),
            1);
  EXPECT_EQ(Last().Sequence(), "1");
  EXPECT_EQ(Last().Line(1), "P");
  EXPECT_EQ(Last().Line(5), "pw");
  EXPECT_EQ(Last().Line(6), "ivanov");
  EXPECT_EQ(Last().Params(), (V{"ivanov", "pw", "0"}));
  EXPECT_EQ(result.Texts(), (V{"0", "rest"}));

  Answer({"-3333", "refused"});
  link.ConnectAndRegister("127.0.0.1", server.PortText(), "P", "ivanov", "pw", result);
  EXPECT_EQ(result.Texts(), (V{"-3333", "refused"}));
}

// The answer "21#new" updates entries 1 and 2 of the caller's record. Once entries[1].text is
// "-605", WriteRecord returns 2 and sends nothing.
TEST_F(CommandsTest, WriteRecordSendsOneLineAndRefusesMarkedRecord) {
  TDbRecord record;
  record.entries = {{"0", 0}, {"", 0}, {"", 0}, {"{G}", kRecordIdentityTag}, {"a\r\nb", 200}};
  Answer({"0", "21#new"});
  const std::string sentLine = RecordAsOneLine(record);
  ASSERT_EQ(link.WriteRecord("IBIS", 0, 1, record, result), 1);
  EXPECT_EQ(Last().Params(), (V{"IBIS", "0", "1", sentLine}));
  EXPECT_EQ(record.entries[1].value, 21);
  EXPECT_EQ(record.entries[2].text, "2");

  size_t sent = server.Requests().size();
  record.entries[1].text = "-605";
  EXPECT_EQ(link.WriteRecord("IBIS", 0, 1, record, result), 2);
  EXPECT_EQ(server.Requests().size(), sent);
}

// A file is requested by path number, database and name joined with dots. Its single encoded
// answer line is split into lines. The cache ignores case, so the upper-case call does not reach
// the server.
TEST_F(CommandsTest, SingleFileIsFetchedOnceWhateverTheCase) {
  Answer({EncodeLineBreaks("line one\r\nline two\r\n")});
  V lines;
  ASSERT_EQ(link.GetTextResource(10, "ibis", "pftw.mnu", lines), 1);
  EXPECT_EQ(lines, (V{"line one", "line two"}));
  EXPECT_EQ(Last().Params(), V{"10.ibis.pftw.mnu"});
  Answer({"should not be asked"});
  ASSERT_EQ(link.GetTextResource(10, "IBIS", "PFTW.MNU", lines), 1);
  EXPECT_EQ(lines, (V{"line one", "line two"}));
  EXPECT_EQ(server.Requests().size(), 1u);
}

// An empty answer clears the caller's lines and is cached too. An empty database leaves two dots
// side by side.
TEST_F(CommandsTest, MissingFileYieldsNoLinesAndIsCached) {
  Answer({""});
  V lines = {"stale"};
  EXPECT_EQ(link.GetTextResource(0, "", "none.mnu", lines), 1);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(Last().Params(), V{"0..none.mnu"});
  EXPECT_EQ(link.GetTextResource(0, "", "NONE.MNU", lines), 1);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// The first reply carries another request's sequence. Refusing the link's own question ends the
// program, which restores the host here. Answering yes to the resource question then repeats the
// fetch against the second script branch.
TEST_F(CommandsTest, FailedFetchWithNegativeCodeIsOfferedAgain) {
  int calls = 0;
  server.SetScript([&](const Request& r) {
    if (calls++ == 0) {  // a reply from another request
      return Reply{BuildAnswer(AnswerHeader("L", r.ClientId(), "999"), {"0"})};
    }
    return AnswerTo(r, {EncodeLineBreaks("ok")});
  });
  // Giving up is only recorded here; the host the link forgets is put back
  // so that the repeated fetch can reach the server.
  struct RestoringEnd : ProgramEnd {
    ServerLink* link;
    void EndProgramNow() override { link->SetHost("127.0.0.1"); }
  } restoring;
  restoring.link = &link;
  link.SetProgramEnd(&restoring);
  prompts.SetNextAnswer(false);  // the link's own question: give up
  prompts.SetNextAnswer(true);  // "Ошибка при получении ресурса (-2222). Повторить?"
  V lines;
  EXPECT_EQ(link.GetTextResource(10, "IBIS", "x.pft", lines), 1);
  EXPECT_EQ(lines, V{"ok"});
  ASSERT_EQ(prompts.Questions().size(), 2u);
  EXPECT_EQ(prompts.Questions()[1], "Ошибка при получении ресурса (-2222). Повторить?");
}

TEST_F(CommandsTest, GroupFetchReordersAndCaches) {
  Answer({EncodeLineBreaks("second\r\n")});
  V lines;
  ASSERT_EQ(link.GetTextResource(10, "IBIS", "b.mnu", lines), 1);

  Answer({EncodeLineBreaks("first\r\ntext"), EncodeLineBreaks("third")});
  V specs = {"10.IBIS.a.mnu", "10.ibis.B.MNU", "10.IBIS.c.mnu"};
  V texts;
  ASSERT_EQ(link.GetTextResources(specs, texts), 1);
  EXPECT_EQ(Last().Params(), (V{"10.IBIS.A.MNU", "10.IBIS.C.MNU"}));
  EXPECT_EQ(specs, (V{"10.ibis.B.MNU", "10.IBIS.A.MNU", "10.IBIS.C.MNU"}));
  EXPECT_EQ(texts, (V{EncodeLineBreaks("second\r\n"), EncodeLineBreaks("first\r\ntext"),
                      EncodeLineBreaks("third")}));

  size_t sent = server.Requests().size();
  ASSERT_EQ(link.GetTextResource(10, "IBIS", "A.MNU", lines), 1);
  EXPECT_EQ(lines, (V{"first", "text"}));
  EXPECT_EQ(server.Requests().size(), sent);
}

// An empty text drops its spec. When the answer has fewer texts than were requested, the call
// returns 2, keeps only the cached entries and shows one message.
TEST_F(CommandsTest, GroupFetchDropsEmptyAndReportsShortAnswer) {
  Answer({"", EncodeLineBreaks("b")});
  V specs = {"0..a", "0..b"};
  V texts;
  ASSERT_EQ(link.GetTextResources(specs, texts), 1);
  EXPECT_EQ(specs, V{"0..B"});
  EXPECT_EQ(texts, V{"b"});

  Answer({"only one"});
  specs = {"0..b", "0..c", "0..d"};
  EXPECT_EQ(link.GetTextResources(specs, texts), 2);
  EXPECT_EQ(specs, V{"0..b"});  // the cached text is still delivered
  EXPECT_EQ(texts, V{"b"});
  EXPECT_EQ(prompts.Messages(), V{"Ошибка при групповом получении ресурсов"});
}

// The codes "*" and "*****" end reading, but "*not a code" in a text position does not. A final
// code without a text is left out.
TEST(MenuFile, PairsUntilStarCode) {
  struct Case {
    V lines;
    size_t entries;
  } cases[] = {
      {{"1", "One", "2", "Two", "*****", "Three"}, 2},
      {{"1", "One", "2", "Two", "3"}, 2},
      {{"*", "x"}, 0},
      {{}, 0},
      {{"1", "*not a code"}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadMenuFile(c.lines).size(), c.entries);
  std::vector<MenuEntry> menu = ReadMenuFile({"t1", "Table one", "*****"});
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].code, "t1");
  EXPECT_EQ(menu[0].text, "Table one");
}

}  // namespace
}  // namespace korva
