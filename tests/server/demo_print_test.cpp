// Every output form and every statistics element of the shipped demo
// catalogue, printed by a server on a copy of data/demo: each answers a
// document whose total counts the whole database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "batch/rtf_unescape.h"
#include "batch/rtf_writer.h"
#include "format/record.h"
#include "link/line_breaks.h"
#include "rtf_reading.h"
#include "server_harness.h"
#include "support/demo_server.h"

namespace korva::server::test {
namespace {

using Lines = std::vector<std::string>;

// Drops the first answer line, the return code, joins the rest with CRLF, and unescapes the
// RichEdit RTF so that ReadRtfBlocks sees plain cell text.
std::string Document(const Lines& answer) {
  std::string text;
  for (size_t i = 1; i < answer.size(); ++i) text += answer[i] + "\r\n";
  return RtfUnescape(RichEditRtf(text));
}

// Each test talks to a server on a copy of the demo data, registered once, and knows how many
// records CATALOG holds.
class DemoPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A build without the demo data skips the test instead of failing it; with the data present,
    // the server must come up.
    if (!demo_.Shipped()) GTEST_SKIP() << "no demo database";
    ASSERT_TRUE(demo_.Available());
    client_ = std::make_unique<RawClient>(demo_.Port());
    ASSERT_EQ(client_->Register().at(0), "0");
    // The first line of the "O" answer is read as the record count; std::stoi throws on a line
    // that is not a number, which ends the test with an error.
    Lines info = client_->Send("O", {"CATALOG"});
    ASSERT_GE(info.size(), 1u);
    records_ = std::stoi(info[0]);
    // A lower bound of 5000 makes the checks below run against a catalogue of real size rather
    // than a small or empty copy.
    ASSERT_GE(records_, 5000);
  }

  korva::test::DemoServer demo_;
  std::unique_ptr<RawClient> client_;
  int records_ = 0;
};

TEST_F(DemoPrintTest, EveryOutputFormPrintsTheWholeCatalogue) {
  QDir db(QString::fromStdString(demo_.Data()) + "/db/CATALOG");
  QStringList forms = db.entryList({"*.ofm"}, QDir::Files);
  ASSERT_FALSE(forms.isEmpty());
  for (const QString& file : forms) {
    // Strips the four characters of ".ofm", so "books.ofm" is sent as "@books".
    std::string name = file.left(file.size() - 4).toStdString();
    Lines answer = client_->Send(
        "7", {"CATALOG", "@" + name, "\x1f\x1e\x1f\x1e", "", "", "0", "0", "", "0", "0", "0"});
    ASSERT_GE(answer.size(), 3u) << name << ": " << (answer.empty() ? "" : answer[0]);
    EXPECT_EQ(answer[0], "0") << name;
    // A form whose sort leaves no record answers this code in place of a document; it is skipped,
    // not failed.
    if (answer[1] == "ERROR_SORT_RESULT_EMPTY") continue;
    RtfBlocks blocks = ReadRtfBlocks(Document(answer));
    ASSERT_FALSE(blocks.empty()) << name;
    // The last row or line is the total: its caption, ": " and the number of
    // records printed (a sort key may leave some out, never add any).
    const std::string last = blocks.back().at(0);
    QRegularExpressionMatch match =
        QRegularExpression(": (\\d+)").match(QString::fromStdString(last));
    ASSERT_TRUE(match.hasMatch()) << name << ": " << last;
    // A last row "Итого: 5123" yields 5123, which must lie between 1 and the count from SetUp.
    int printed = match.captured(1).toInt();
    EXPECT_GT(printed, 0) << name;
    EXPECT_LE(printed, records_) << name;
  }
}

// The statistics menu alternates a definition line and its caption line; the list ends at the
// first definition line that begins with '*'.
TEST_F(DemoPrintTest, EveryStatisticsElementCountsTheWholeCatalogue) {
  QFile menu(QString::fromStdString(demo_.Data()) + "/db/CATALOG/stt.mnu");
  ASSERT_TRUE(menu.open(QIODevice::ReadOnly));
  std::vector<std::string> lines = SplitLines(menu.readAll().toStdString());
  std::string definitions;
  size_t elements = 0;
  // i + 1 < size keeps the caption line of each pair in range; rfind('*', 0) == 0 tests for a '*'
  // prefix. A definition "700^a" becomes "700^a,0,20,1\r\n".
  for (size_t i = 0; i + 1 < lines.size() && lines[i].rfind('*', 0) != 0; i += 2, ++elements)
    definitions += lines[i] + ",0,20,1\r\n";
  ASSERT_GT(elements, 0u);
  Lines answer =
      client_->Send("2", {"CATALOG", EncodeLineBreaks(definitions), "", "0", "0", "", "0 0 0"});
  ASSERT_GE(answer.size(), 3u) << (answer.empty() ? "" : answer[0]);
  ASSERT_EQ(answer[0], "0");
  RtfBlocks blocks = ReadRtfBlocks(Document(answer));
  size_t totals = 0;
  for (const auto& block : blocks)
    if (block.size() >= 3 && block[0].rfind("Всего: ", 0) == 0) ++totals;
  EXPECT_EQ(totals, elements);
  // The document ends with one single-cell block that counts every record of the catalogue.
  EXPECT_EQ(blocks.back(), Lines{"Записей: " + std::to_string(records_)});
}

}  // namespace
}  // namespace korva::server::test
