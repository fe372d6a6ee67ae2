// The language of the server's documents travels with each request: the
// workstation's link sends it, and korva-server takes its fixed texts from
// system/texts_LL.txt and the language's variants of the database's files
// ("books_en.ofm", "stt_en.mnu"), for "2", "7" and "L" alike. Requests
// without a language, or in one the data directory has no file for, read as
// they always did.
#include <gtest/gtest.h>

#include "batch/log_in.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "rtf_reading.h"
#include "server/request.h"
#include "server_harness.h"

namespace korva::server::test {
namespace {

using Lines = std::vector<std::string>;

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The document of an answer, without the return code and the bars.
RtfBlocks Document(const ResultList& answer) {
  Lines lines = answer.Texts();
  EXPECT_EQ(lines.at(0), "0");
  lines.erase(lines.begin());
  RtfBlocks blocks = ReadRtfBlocks(Joined(lines));
  for (auto& block : blocks)
    while (block.size() > 1 && block.back().empty()) block.pop_back();
  return blocks;
}

class DocumentLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // STAT_RECORDS is left out: a missing text keeps the built-in one.
    data_.Write("system/texts_en.txt",
                "; English\nSTAT_HEADING=Statistics: %1\nSTAT_VALUE=Value\nSTAT_COUNT=Count\n"
                "STAT_SHARE=Share, %\nSTAT_OTHERS=(others: %1)\nSTAT_TOTAL=Total: %1\n"
                "FORM_TOTAL = Total \n");
    data_.Write("db/TEST/stt_en.mnu", "700^a\nAuthors (English menu)\n*****\n");
    data_.Write("db/TEST/books.ofm", "TITLE=Книги\nCOLUMN=Автор|1|COUNT|v700^a\n");
    data_.Write("db/TEST/books_en.ofm",
                "TITLE=Books\nCOLUMN=Author|1|COUNT|v700^a\nTOTALCOUNT=0\n");
    ASSERT_NE(server_.Port(), 0);
    RawClient writer(server_.Port(), "77");
    ASSERT_EQ(writer.Register().at(0), "0");
    for (const char* author : {"^aTolstoy", "^aTolstoy", "^aDickens"})
      ASSERT_EQ(writer.Send("D", {"TEST", "0", "1", NewRecordLine({{700, author}})}).at(0), "0");
  }

  // A workstation link logged in with `language` (empty: none).
  std::unique_ptr<ServerLink> LinkIn(const std::string& language) {
    auto link = std::make_unique<ServerLink>();
    link->SetPrompts(&prompts_);
    link->SetProgramEnd(&end_);
    LogInSettings settings;
    settings.host = "127.0.0.1";
    settings.port = std::to_string(server_.Port());
    settings.user = "LIBRARIAN";
    settings.password = "secret";
    settings.language = language;
    EXPECT_EQ(LogIn(*link, settings, prompts_, [](int n) { return std::to_string(n); }).kind,
              LogInResult::kLoggedIn);
    return link;
  }

  DataCopy data_;
  ServerThread server_{data_.Path()};
  ScriptedPrompts prompts_;
  RecordingProgramEnd end_;
};

TEST_F(DocumentLanguageTest, StatisticsInTheRequestsLanguage) {
  struct Case {
    std::string language;
    RtfBlocks expected;
  } cases[] = {
      {"en",
       {{"Statistics: TEST"},
        {"700^a — Authors (English menu)"},
        {"Value", "Count", "Share, %"},
        {"Tolstoy", "2", "66.7"},
        {"(others: 1)", "1", "33.3"},
        {"Total: 2", "3", "100.0"},
        {"Записей: 3"}}},
      // No language, or one without a texts file: the Russian of old.
      {"",
       {{"Статистика: TEST"},
        {"700^a — Authors"},
        {"Значение", "Количество", "Доля, %"},
        {"Tolstoy", "2", "66.7"},
        {"(другие: 1)", "1", "33.3"},
        {"Всего: 2", "3", "100.0"},
        {"Записей: 3"}}},
      {"de",
       {{"Статистика: TEST"},
        {"700^a — Authors"},
        {"Значение", "Количество", "Доля, %"},
        {"Tolstoy", "2", "66.7"},
        {"(другие: 1)", "1", "33.3"},
        {"Всего: 2", "3", "100.0"},
        {"Записей: 3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("language " + c.language);
    std::unique_ptr<ServerLink> link = LinkIn(c.language);
    ResultList answer;
    ASSERT_EQ(link->RunStatistics("TEST", "700^a,10,1,1", "", 0, 0, "", {"0", "0", "0"}, answer),
              ServerLink::kValid);
    EXPECT_EQ(Document(answer), c.expected);
  }
}

// The form and the text files of the language; the total row of a form
// that counts no rows holds the column's total alone.
TEST_F(DocumentLanguageTest, FormsAndTextFilesOfTheLanguage) {
  std::unique_ptr<ServerLink> english = LinkIn("en");
  ResultList answer;
  ASSERT_EQ(english->PrintTable("TEST", "@books", "\x1f\x1e\x1f\x1e", "", "", 0, 0, "",
                                {"0", "0", "0"}, answer),
            ServerLink::kValid);
  EXPECT_EQ(
      Document(answer),
      (RtfBlocks{{"Books"}, {"Author"}, {"Tolstoy"}, {"Tolstoy"}, {"Dickens"}, {"Total: 3"}}));
  ASSERT_EQ(english->ReadTextFile(10, "TEST", "books.ofm", answer), ServerLink::kValid);
  EXPECT_EQ(answer.Texts().at(0), "TITLE=Books");
  ASSERT_EQ(english->ReadTextFile(10, "TEST", "stt.mnu", answer), ServerLink::kValid);
  EXPECT_EQ(answer.Texts(), (Lines{"700^a", "Authors (English menu)", "*****"}));
  // A file without a variant of the language is served as it is.
  ASSERT_EQ(english->ReadTextFile(10, "TEST", "TEST.fst", answer), ServerLink::kValid);
  EXPECT_FALSE(answer.empty());

  std::unique_ptr<ServerLink> russian = LinkIn("");
  ASSERT_EQ(russian->PrintTable("TEST", "@books", "\x1f\x1e\x1f\x1e", "", "", 0, 0, "",
                                {"0", "0", "0"}, answer),
            ServerLink::kValid);
  EXPECT_EQ(
      Document(answer),
      (RtfBlocks{{"Книги"}, {"Автор"}, {"Tolstoy"}, {"Tolstoy"}, {"Dickens"}, {"Итого: 3; 3"}}));
  EXPECT_TRUE(prompts_.Log().empty());
}

// Formats the server evaluates itself (a statistics element "@name") read
// the language's variant of the format and of the menus it looks up with
// &uf('K…'). A format file that begins with "!" is UTF-8.
TEST_F(DocumentLanguageTest, FormatsAndTheirMenusOfTheLanguage) {
  data_.Write("db/TEST/who.pft", "!'Автор: '&uf('Kwho.mnu|'v700^a)");
  data_.Write("db/TEST/who_en.pft", "!'Author: '&uf('Kwho.mnu|'v700^a)");
  data_.Write("db/TEST/who.mnu", "Tolstoy\nТолстой\nDickens\nДиккенс\n*****\n");
  data_.Write("db/TEST/who_en.mnu", "Tolstoy\nLeo Tolstoy\nDickens\nCharles Dickens\n*****\n");
  struct Case {
    std::string language;
    std::vector<std::string> values;
  } cases[] = {{"en", {"Author: Leo Tolstoy", "Author: Charles Dickens"}},
               {"", {"Автор: Толстой", "Автор: Диккенс"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("language " + c.language);
    std::unique_ptr<ServerLink> link = LinkIn(c.language);
    ResultList answer;
    ASSERT_EQ(link->RunStatistics("TEST", "@who,40,10,1", "", 0, 0, "", {"0", "0", "0"}, answer),
              ServerLink::kValid);
    RtfBlocks blocks = Document(answer);
    std::vector<std::string> values;
    for (const auto& block : blocks)
      if (block.size() == 3 && block[1] != "Count" && block[1] != "Количество" &&
          block[0].find(':') != std::string::npos && block[0].rfind("Total", 0) != 0 &&
          block[0].rfind("Всего", 0) != 0)
        values.push_back(block[0]);
    EXPECT_EQ(values, c.values);
  }
}

// The language is a code of letters; anything else is no language, so a
// header line cannot name a file outside the data directory.
TEST(RequestLanguage, OnlyACodeOfLettersIsALanguage) {
  struct Case {
    std::string line;
    std::string language;
  } cases[] = {{"en", "en"}, {"EN", "en"}, {"", ""},          {"e", ""},
               {"../x", ""}, {"en/", ""},  {"abcdefghi", ""}, {"ru_RU", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<Request> request =
        ParseRequestContent("N\nP\nN\n1\n1\n\nU\n" + c.line + "\n\n\n");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->language, c.language);
  }
}

}  // namespace
}  // namespace korva::server::test
