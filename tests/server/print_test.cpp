// Printed tables and lists ("7"), statistics ("2") and the HTTP gateway,
// over real sockets; every document is read back after the workstation's
// rich-edit round trip and repair.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>

#include "batch/rtf_unescape.h"
#include "batch/rtf_writer.h"
#include "link/line_breaks.h"
#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "rtf_reading.h"
#include "server_harness.h"
#include "support/files.h"
#include "support/libreoffice.h"

namespace korva::server::test {
namespace {

using Lines = std::vector<std::string>;
using Fields = std::vector<std::pair<int, std::string>>;

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// What the workstation writes into the file: the answer put into a rich
// edit as text, saved as RTF and repaired.
std::string AfterRoundTrip(const Lines& lines) {
  return RtfUnescape(RichEditRtf(Joined(lines)));
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server_.Port(), 0);
    ASSERT_EQ(client_.Register().at(0), "0");
    const std::vector<Fields> records = {
        {{200, "^aWar and Peace"},
         {700, "^aTolstoy"},
         {210, "^d1869"},
         {101, "rus"},
         {215, "2"},
         {910, "^b1"},
         {910, "^b2"}},
        {{200, "^aAnna Karenina"},
         {700, "^aTolstoy"},
         {210, "^d1877"},
         {101, "rus"},
         {215, "1"},
         {910, "^b3"}},
        {{200, "^aThe Idiot"},
         {700, "^aDostoevsky"},
         {210, "^d1869"},
         {101, "rus"},
         {215, "3"},
         {910, "^b4"},
         {910, "^b5"},
         {910, "^b6"}},
        {{200, "^aДубровский"},
         {700, "^aПушкин"},
         {210, "^d1841"},
         {101, "rus"},
         {215, "1"},
         {910, "^b7"}},
        {{200, "^aEmma {and} \\ more"}, {700, "^aAusten"}, {210, "^d1815"}, {101, "eng"}},
        {{200, "^aBleak House"},
         {700, "^aDickens"},
         {210, "^d1853"},
         {215, "2"},
         {910, "^b8"},
         {910, "^b9"}},
    };
    for (const Fields& fields : records)
      ASSERT_EQ(client_.Send("D", {"TEST", "0", "1", NewRecordLine(fields)}).at(0), "0");
  }

  // The answer after its return code "0": the document or an empty-result
  // word; an error code stays as the only line.
  static Lines AfterReturnCode(Lines answer) {
    if (answer.size() >= 2 && answer[0] == "0") answer.erase(answer.begin());
    return answer;
  }
  Lines Print(const std::string& reference, const std::string& header = "",
              const std::string& expression = "", const std::string& low = "0",
              const std::string& high = "0", const std::string& sequential = "") {
    return AfterReturnCode(client_.Send("7", {"TEST", reference, "\x1f\x1e\x1f\x1e", header,
                                              expression, low, high, sequential, "0", "0", "0"}));
  }
  Lines Statistics(const std::string& definitions, const std::string& expression, const Lines& tail,
                   const std::string& low = "0", const std::string& high = "0",
                   const std::string& sequential = "") {
    Lines params = {"TEST", EncodeLineBreaks(definitions), expression, low, high, sequential};
    params.insert(params.end(), tail.begin(), tail.end());
    return AfterReturnCode(client_.Send("2", params));
  }
  // The blocks of a document, checked to read the same before and after the
  // workstation's round trip.
  RtfBlocks Read(const Lines& answer) {
    RtfBlocks direct = ReadRtfBlocks(Joined(answer));
    EXPECT_EQ(ReadRtfBlocks(AfterRoundTrip(answer)), direct);
    return direct;
  }

  DataCopy data_;
  ServerThread server_{data_.Path()};
  RawClient client_{server_.Port()};
};

TEST_F(PrintTest, GroupedTableWithSubTotalsAndTotals) {
  Lines raw = client_.Send("7", {"TEST", "@shelf", "", "", "", "0", "0", "", "0", "0", "0"});
  ASSERT_GT(raw.size(), 3u);
  EXPECT_EQ(raw[0], "0");  // the return code, then the document
  EXPECT_EQ(raw[1].rfind("{\\rtf1", 0), 0u);
  Lines answer = PrintTest::AfterReturnCode(raw);
  RtfBlocks expected = {
      {"Shelf list"},
      {"№", "Author", "Title", "Copies", "Language"},
      {"1815"},
      {"1", "Austen", "Emma {and} \\ more", "", "eng"},
      {"Total (1815): 1", "0", "1"},
      {"1841"},
      {"2", "Пушкин", "Дубровский", "1", "rus"},
      {"Total (1841): 1", "1", "1"},
      {"1853"},
      {"3", "Dickens", "Bleak House", "2", ""},
      {"Total (1853): 1", "2", "0"},
      {"1869"},
      {"4", "Dostoevsky", "The Idiot", "3", "rus"},
      {"5", "Tolstoy", "War and Peace", "2", "rus"},
      {"Total (1869): 2", "5", "2"},
      {"1877"},
      {"6", "Tolstoy", "Anna Karenina", "1", "rus"},
      {"Total (1877): 1", "1", "1"},
      {"Total: 6", "9", "5"},
  };
  EXPECT_EQ(Read(answer), expected);
  // A total's caption spans the number, author and title columns: it ends
  // where the title column ends.
  auto cellEnds = [](const std::string& line) {
    std::vector<int> ends;
    for (size_t at = line.find("\\cellx"); at != std::string::npos;
         at = line.find("\\cellx", at + 1))
      ends.push_back(std::atoi(line.c_str() + at + 6));
    return ends;
  };
  std::vector<int> columnEnds = cellEnds(answer[2]);  // the header row
  ASSERT_EQ(columnEnds.size(), 5u) << answer[2];
  int totals = 0;
  for (const std::string& line : answer) {
    if (line.find("Total") == std::string::npos) continue;
    ++totals;
    std::vector<int> ends = cellEnds(line);
    EXPECT_EQ(ends, (std::vector<int>{columnEnds[2], columnEnds[3], columnEnds[4]})) << line;
  }
  EXPECT_EQ(totals, 6);
  // The document is ASCII; the header text replaces the title.
  for (const std::string& line : answer)
    for (char c : line) ASSERT_LT(static_cast<unsigned char>(c), 0x80u) << line;
  EXPECT_EQ(Read(Print("@shelf", "Фонд 2026")).at(0), Lines{"Фонд 2026"});
}

TEST_F(PrintTest, ListsFromFormsAndFromBarePrintFormats) {
  EXPECT_EQ(Read(Print("@cards")), (RtfBlocks{{"Cards"},
                                              {"1. Austen. Emma {and} \\ more"},
                                              {"2. Dickens. Bleak House"},
                                              {"3. Dostoevsky. The Idiot"},
                                              {"4. Tolstoy. War and Peace"},
                                              {"5. Tolstoy. Anna Karenina"},
                                              {"6. Пушкин. Дубровский"},
                                              {"Records: 6"}}));
  // A print format without a form: MFN order, unnumbered.
  RtfBlocks brief = Read(Print("brief", "", "A=TOLSTOY"));
  EXPECT_EQ(brief,
            (RtfBlocks{{"War and Peace / Tolstoy"}, {"Anna Karenina / Tolstoy"}, {"Итого: 2"}}));
}

// The workstation's parameter boxes arrive as the lines of the parameter
// text; those filled in stand under the heading.
TEST_F(PrintTest, FilledParameterLinesStandUnderTheHeading) {
  std::string parameters = EncodeLineBreaks("Абонемент\r\n\r\n2024 ");
  Lines answer = AfterReturnCode(client_.Send(
      "7", {"TEST", "brief", parameters, "Tolstoy", "A=TOLSTOY", "0", "0", "", "0", "0", "0"}));
  EXPECT_EQ(Read(answer), (RtfBlocks{{"Tolstoy"},
                                     {"Абонемент"},
                                     {"2024"},
                                     {"War and Peace / Tolstoy"},
                                     {"Anna Karenina / Tolstoy"},
                                     {"Итого: 2"}}));
}

// The header text: made by the workstation it is the heading; a
// worksheet's raw answer in sub-fields follows the form's title.
TEST_F(PrintTest, HeadingFromTitleAndHeaderText) {
  data_.Write("db/TEST/titled.ofm", "KIND=LIST\nTITLE=Книги\nENTRY=v200^a\n");
  data_.Write("db/TEST/untitled.ofm", "KIND=LIST\nENTRY=v200^a\n");
  struct Case {
    std::string form, header, heading;
  };
  const Case cases[] = {
      {"@titled", "", "Книги"},
      {"@titled", "Книги по теме: Экономика", "Книги по теме: Экономика"},
      {"@titled", "^a2023", "Книги: 2023"},
      {"@titled", "^aНовые поступления^bМатематика^c", "Книги: Новые поступления: Математика"},
      {"@titled", "^a1^b2^c3", "Книги: 1: 2, 3"},
      {"@titled", "^a^b ", "Книги"},
      {"@untitled", "^aНовые поступления^bМатематика", "Новые поступления: Математика"},
  };
  for (const Case& c : cases) {
    RtfBlocks blocks = Read(Print(c.form, c.header, "A=TOLSTOY"));
    ASSERT_FALSE(blocks.empty()) << c.header;
    EXPECT_EQ(blocks[0], std::vector<std::string>{c.heading}) << c.header;
  }
}

TEST_F(PrintTest, OnlyBalancedRtfGroupsPassAsMarkup) {
  ASSERT_EQ(client_.Send("D", {"TEST", "0", "1", NewRecordLine({{200, "^a{\\b unclosed"}})}).at(0),
            "0");
  data_.Write("db/TEST/marked.ofm",
              "KIND=LIST\nENTRY=if mfn=1 then '{\\b 'v200^a'}' else v200^a fi\n");
  Lines answer = Print("@marked", "", "", "0", "0", "if mfn=1 or mfn=7 then '1' fi");
  RtfBlocks blocks = Read(answer);
  EXPECT_EQ(blocks, (RtfBlocks{{"War and Peace"}, {"{\\b unclosed"}, {"Итого: 2"}}));
  // The format's own group stays markup: the title is bold.
  std::string all = Joined(answer);
  EXPECT_NE(all.find("{\\b War and Peace}"), std::string::npos);
  EXPECT_NE(all.find("\\{\\\\b unclosed"), std::string::npos);
}

TEST_F(PrintTest, GroupRestrictions) {
  struct Case {
    std::string expression, low, high, sequential;
    Lines titles;
  };
  const Case cases[] = {
      {"",
       "0",
       "0",
       "",
       {"War and Peace", "Anna Karenina", "The Idiot", "Дубровский", "Emma {and} \\ more",
        "Bleak House"}},
      {"", "2", "4", "", {"Anna Karenina", "The Idiot", "Дубровский"}},
      {"", "5", "0", "", {"Emma {and} \\ more", "Bleak House"}},
      {"T=THE IDIOT+A=TOLSTOY", "2", "0", "", {"Anna Karenina", "The Idiot"}},
      {"",
       "0",
       "0",
       "if v101='eng' or v700^a:'Dick' then '1' fi",
       {"Emma {and} \\ more", "Bleak House"}},
  };
  data_.Write("db/TEST/titles.pft", "v200^a");
  for (const Case& c : cases) {
    RtfBlocks blocks = Read(Print("@titles", "", c.expression, c.low, c.high, c.sequential));
    ASSERT_FALSE(blocks.empty());
    blocks.pop_back();  // the total line
    Lines titles;
    for (const auto& block : blocks) titles.push_back(block.at(0));
    EXPECT_EQ(titles, c.titles) << c.expression << " " << c.low << "-" << c.high;
  }
}

TEST_F(PrintTest, EmptyResultWordsAndErrors) {
  EXPECT_EQ(client_.Send("7", {"TEST", "@shelf", "", "", "A=NOBODY", "0", "0", "", "0", "0", "0"}),
            (Lines{"0", "ERROR_SEARCH_RESULT_EMPTY"}));
  EXPECT_EQ(Print("@shelf", "", "A=NOBODY"), Lines{"ERROR_SEARCH_RESULT_EMPTY"});
  EXPECT_EQ(Print("@shelf", "", "", "0", "0", "'0'"), Lines{"ERROR_SEARCH_RESULT_EMPTY"});
  EXPECT_EQ(Print("@nokey"), Lines{"ERROR_SORT_RESULT_EMPTY"});
  EXPECT_EQ(Print("@../system/users"), Lines{"-6"});
  EXPECT_EQ(Print("@shelf", "", "((("), Lines{"-300"});
}

TEST_F(PrintTest, FormatsReachOtherRecordsAndTheDictionaryOnTheServer) {
  auto format = [&](const std::string& text, const std::string& mfn) {
    return client_.Send("G", {"TEST", text, "0", mfn, mfn});
  };
  // L finds the first record of a term; REF formats that record.
  EXPECT_EQ(format("f(l('A=TOLSTOY'),0,0),'|',ref(l('T=THE IDIOT'),v700^a)", "6"),
            Lines({"0", "1", "6#1|Dostoevsky"}));
  // Missing terms give 0; a missing record formats as nothing.
  EXPECT_EQ(format("f(l('A=NOBODY'),0,0),'|',ref(99,v200^a),'|'", "1"), Lines({"0", "1", "1#0||"}));
  // A printed table may use them too.
  data_.Write("db/TEST/next.ofm", "COLUMN=Next|1||ref(mfn+1,v200^a)\n");
  RtfBlocks blocks = Read(Print("@next", "", "", "5", "0"));
  EXPECT_EQ(blocks, (RtfBlocks{{"Next"}, {"Bleak House"}, {""}, {"Итого: 2"}}));
}

// A statistics document without its bars: value, count and share remain.
RtfBlocks BarsRemoved(RtfBlocks blocks) {
  for (auto& block : blocks)
    while (block.size() > 3 && block.back().empty()) block.pop_back();
  return blocks;
}

// The value column of each statistics table, without the header and total rows.
std::vector<Lines> ValueColumns(const RtfBlocks& blocks) {
  std::vector<Lines> tables;
  for (const auto& block : blocks) {
    if (block.size() != 3) continue;
    if (block[0] == "Значение") {
      tables.emplace_back();
      continue;
    }
    if (block[0].rfind("Всего: ", 0) == 0) continue;
    tables.back().push_back(block[0] + "=" + block[1]);
  }
  return tables;
}

TEST_F(PrintTest, StatisticsSortOrders) {
  std::string definitions =
      "700^a,10,1000,0\r\n700^a,10,1000,1\r\n700^a,10,1000,2\r\n700^a,10,1000,3\r\n"
      "700^a,3,2,1\r\n(v910^b/),0,0,x";
  RtfBlocks blocks = BarsRemoved(Read(Statistics(definitions, "", {"0 0 0"})));
  std::vector<Lines> expected = {
      {"Austen=1", "Dickens=1", "Dostoevsky=1", "Tolstoy=2", "Пушкин=1"},
      {"Tolstoy=2", "Austen=1", "Dickens=1", "Dostoevsky=1", "Пушкин=1"},
      {"Austen=1", "Dickens=1", "Dostoevsky=1", "Пушкин=1", "Tolstoy=2"},
      {"Tolstoy=2", "Dostoevsky=1", "Пушкин=1", "Austen=1", "Dickens=1"},
      {"Tol=2", "Aus=1", "(другие: 3)=3"},
      // a format element, numbers compared as numbers, an unreadable sort index
      {"1=1", "2=1", "3=1", "4=1", "5=1", "6=1", "7=1", "8=1", "9=1"},
  };
  EXPECT_EQ(ValueColumns(blocks), expected);
  // Titles from stt.mnu, totals with shares.
  EXPECT_EQ(blocks.at(1), Lines{"700^a — Authors"});
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), Lines{"Tolstoy", "2", "33.3"}), blocks.end());
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), Lines{"Всего: 5", "6", "100.0"}), blocks.end());
  EXPECT_EQ(blocks.back(), Lines{"Записей: 6"});
}

TEST_F(PrintTest, StatisticsGroupKinds) {
  struct Case {
    std::string expression;
    Lines tail;
    std::string low, sequential;
    Lines values;
  };
  const Case cases[] = {
      {"A=TOLSTOY", {"0 0 0"}, "0", "", {"Tolstoy=2"}},
      {"", {"0", "2", "4"}, "0", "", {"Tolstoy=1", "Dostoevsky=1", "Пушкин=1"}},
      {"", {"2", "1", "5"}, "0", "", {"Tolstoy=1", "Austen=1"}},
      // A leading "-": every record but the listed ones.
      {"", {"-2", "1", "5"}, "0", "", {"Tolstoy=1", "Dostoevsky=1", "Пушкин=1", "Dickens=1"}},
      {"", {"0", "0", "0"}, "3", "if v101='rus' then '1' fi", {"Dostoevsky=1", "Пушкин=1"}},
  };
  for (const Case& c : cases) {
    RtfBlocks blocks = BarsRemoved(
        Read(Statistics("700^a,10,1000,3", c.expression, c.tail, c.low, "0", c.sequential)));
    std::vector<Lines> columns = ValueColumns(blocks);
    ASSERT_EQ(columns.size(), 1u) << c.tail[0];
    EXPECT_EQ(columns[0], c.values) << c.tail[0];
  }
}

// An empty group is counted like any other: tables with their totals only.
TEST_F(PrintTest, StatisticsOfAnEmptyGroupIsADocumentOfZeros) {
  RtfBlocks blocks = BarsRemoved(Read(Statistics("700^a,10,10,0", "A=NOBODY", {"0 0 0"})));
  EXPECT_EQ(blocks, (RtfBlocks{{"Статистика: TEST"},
                               {"700^a — Authors"},
                               {"Значение", "Количество", "Доля, %"},
                               {"Всего: 0", "0", "0.0"},
                               {"Записей: 0"}}));
}

// The bar of a value row: the one shaded cell after the share, as wide as
// the count is against the largest count of its table.
TEST_F(PrintTest, StatisticsRowsCarryBarsInProportionToTheirCounts) {
  Lines answer = Statistics("700^a,10,1000,1\r\n700^a,10,2,1", "", {"0 0 0"});
  // Table rows are answer lines of their own, in the order of the rows read.
  RtfBlocks rows;
  for (Lines& block : BarsRemoved(Read(answer)))
    if (block.size() >= 3) rows.push_back(std::move(block));
  Lines rowLines;
  for (const std::string& line : answer)
    if (line.find("\\trowd") != std::string::npos) rowLines.push_back(line);
  ASSERT_EQ(rowLines.size(), rows.size());
  std::map<std::string, std::vector<long>> bars;  // value -> bar width per table
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& line = rowLines[r];
    const Lines& cells = rows[r];
    size_t shaded = line.find("\\clcbpat");
    if (shaded == std::string::npos) {
      EXPECT_TRUE(cells[0] == "Значение" || cells[0].rfind("Всего: ", 0) == 0 ||
                  cells[0] == "(другие: 3)")
          << cells[0];
      continue;
    }
    EXPECT_EQ(line.find("\\clcbpat", shaded + 1), std::string::npos) << line;
    // The right edges of the cells: the bar lies between the share's and
    // its own.
    std::vector<long> edges;
    for (size_t at = line.find("\\cellx"); at != std::string::npos;
         at = line.find("\\cellx", at + 1))
      edges.push_back(std::stol(line.substr(at + 6)));
    ASSERT_GE(edges.size(), 4u) << line;
    bars[cells[0]].push_back(edges[3] - edges[2]);
  }
  // Tolstoy has two records, everyone else one. The second table lists
  // two values and adds up the other three in a row without a bar: it is
  // no value to compare with.
  ASSERT_EQ(bars["Tolstoy"].size(), 2u);
  ASSERT_EQ(bars["Austen"].size(), 2u);
  // Widths are whole twips: the ratios hold to a hundredth.
  EXPECT_NEAR(double(bars["Tolstoy"][0]) / bars["Austen"][0], 2.0, 0.02);
  EXPECT_NEAR(double(bars["Tolstoy"][1]) / bars["Austen"][1], 2.0, 0.02);
  EXPECT_EQ(bars.count("(другие: 3)"), 0u);
}

TEST(PrintGatewayTest, TheWorkstationLinkWorksThroughTheHttpGateway) {
  DataCopy data;
  ListenerOptions options;
  options.http = true;
  ServerThread server(data.Path(), options);
  ASSERT_NE(server.Port(), 0);
  ServerLink link;
  ScriptedPrompts prompts;
  RecordingProgramEnd end;
  link.SetPrompts(&prompts);
  link.SetProgramEnd(&end);
  link.SetWebServer(true);
  ResultList result;
  ASSERT_EQ(link.ConnectAndRegister("127.0.0.1", std::to_string(server.Port()), "P", "LIBRARIAN",
                                    "secret", result),
            1);
  ASSERT_EQ(result.Texts(), Lines{"0"});
  ASSERT_EQ(link.RawCommand("D", {"TEST", "0", "1", NewRecordLine({{200, "^aСтранник"}})}, result),
            1);
  ASSERT_EQ(link.PrintTable("TEST", "@brief", "\x1f\x1e\x1f\x1e", "", "", 0, 0, "", {"0", "0", "0"},
                            result),
            1);
  Lines lines = result.Texts();
  ASSERT_EQ(lines.at(0), "0");
  lines.erase(lines.begin());
  EXPECT_EQ(ReadRtfBlocks(AfterRoundTrip(lines)), (RtfBlocks{{"Странник /"}, {"Итого: 1"}}));
  ASSERT_EQ(link.RunStatistics("TEST", "200^a,10,1000,0", "", 0, 0, "", {"0", "0", "0"}, result),
            1);
  EXPECT_EQ(BarsRemoved(ReadRtfBlocks(Joined(result.Texts()))).at(3),
            (Lines{"Странник", "1", "100.0"}));
  EXPECT_EQ(result.Texts().at(0), "0");
  EXPECT_TRUE(prompts.Log().empty());

  // Anything but a POST is refused with a status line.
  std::string refused = ExchangeBytes(server.Port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(refused.rfind("HTTP/1.0 405", 0), 0u) << refused;
}

TEST(PrintGatewayTest, RefusesWhatIsNoGatewayRequest) {
  DataCopy data;
  ListenerOptions options;
  options.http = true;
  options.maxRequestBytes = 1000;
  ServerThread server(data.Path(), options);
  struct Case {
    std::string request, status;
  };
  const Case cases[] = {
      {"GET /cgi-bin/wwwkorva.exe HTTP/1.1\r\n\r\n", "HTTP/1.0 405"},
      {"POST /cgi-bin/wwwkorva.exe HTTP/1.1\r\nHost: x\r\n\r\nN\n", "HTTP/1.0 411"},
      {"POST / HTTP/1.1\r\nContent-length: 12x\r\n\r\n", "HTTP/1.0 400"},
      {"POST / HTTP/1.1\r\nContent-length: 5000\r\n\r\n", "HTTP/1.0 413"},
  };
  for (const Case& c : cases) {
    std::string answer = ExchangeBytes(server.Port(), c.request);
    EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.request << " -> " << answer;
  }
  // A request that arrives whole is answered between the markers; its
  // header names an unregistered client.
  std::string content = "N\nP\nN\n5\n1\n\nX\n\n\n\n\r\nKORVA_END_REQUEST";
  std::string answer = ExchangeBytes(
      server.Port(), "POST /x HTTP/1.1\r\nContent-length: " + std::to_string(content.size()) +
                         "\r\n\r\n" + content);
  EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << answer;
  size_t start = answer.find("KORVA_START_REQUEST\r\nN\r\n5\r\n1\r\n");
  EXPECT_NE(start, std::string::npos) << answer;
  EXPECT_NE(answer.find("-3337\r\nKORVA_END_REQUEST"), std::string::npos) << answer;
}

// LibreOffice opens the documents with their tables (skipped without it).
TEST_F(PrintTest, LibreOfficeReadsTheDocuments) {
  if (!korva::test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  QTemporaryDir dir;
  const std::pair<std::string, Lines> documents[] = {
      {"table", Print("@shelf")},
      {"statistics", Statistics("700^a,10,1000,1", "", {"0 0 0"})},
  };
  std::vector<std::filesystem::path> paths;
  for (const auto& [name, answer] : documents) {
    paths.push_back(dir.path().toStdString() + "/" + name + ".rtf");
    korva::test::WriteFile(paths.back(), AfterRoundTrip(answer));
  }
  std::optional<std::vector<std::string>> texts = korva::test::LibreOfficeTexts(paths);
  ASSERT_TRUE(texts);
  const std::string& table = texts->at(0);
  for (const char* expected :
       {"Shelf list", "Dostoevsky", "Дубровский", "Total (1869): 2", "Total: 6"})
    EXPECT_NE(table.find(expected), std::string::npos) << expected << "\n" << table;
  const std::string& statistics = texts->at(1);
  for (const char* expected : {"Tolstoy", "33.3", "Пушкин", "Записей: 6"})
    EXPECT_NE(statistics.find(expected), std::string::npos) << expected << "\n" << statistics;
}

}  // namespace
}  // namespace korva::server::test
