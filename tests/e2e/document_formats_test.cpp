// A list, a table and a statistics document of the demo catalogue, as
// korva-server prints them, saved through the file destination in every format that
// LibreOffice makes, and read back: PDF with pdftotext, the others with
// LibreOffice's own text export. The records' Cyrillic and Latin titles
// must be there in every one. Skipped without LibreOffice or pdftotext.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <sstream>

#include "batch/document_converter.h"
#include "batch/output_destination.h"
#include "link/prompts.h"
#include "support/libreoffice.h"
#include "support/server_process.h"

namespace korva {
namespace {

// Two titles, one Latin and one Cyrillic, each shared by several records.
constexpr char kExpression[] =
    "\"T=Практикум: базы данных$\" + \"T=An introduction to revolution$\"";

class DocumentFormatsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    office_ = QStandardPaths::findExecutable("soffice").toStdString();
    pdftotext_ = QStandardPaths::findExecutable("pdftotext").toStdString();
    if (office_.empty() || pdftotext_.empty()) return;
    data_ = std::make_unique<QTemporaryDir>();
    std::filesystem::copy(KORVA_DEMO_DATA, (data_->path() + "/data").toStdString(),
                          std::filesystem::copy_options::recursive);
    server_ = std::make_unique<QProcess>();
    port_ = korva::test::StartServerProcess(*server_, KORVA_SERVER_PATH, data_->path() + "/data");
  }
  static void TearDownTestSuite() {
    if (server_) {
      server_->kill();
      server_->waitForFinished();
    }
    server_.reset();
    data_.reset();
  }
  void SetUp() override {
    if (office_.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    if (pdftotext_.empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_FALSE(port_.isEmpty()) << "korva-server did not start";
  }

  // The answer's document lines, as korva-client prints them.
  static std::vector<std::string> Ask(const QStringList& command) {
    QProcess client;
    client.start(KORVA_CLIENT_PATH, QStringList{"--host", "127.0.0.1", "--port", port_, "--user",
                                                "LIBRARIAN", "--password", "secret"} +
                                        command);
    EXPECT_TRUE(client.waitForFinished(60000));
    std::vector<std::string> lines;
    std::istringstream out(client.readAllStandardOutput().toStdString());
    bool inDocument = false;
    for (std::string line; std::getline(out, line);) {
      inDocument = inDocument || line.rfind("{\\rtf", 0) == 0;
      if (inDocument) lines.push_back(line);
    }
    return lines;
  }

  // Saves the document in every format through the file destination and
  // returns each as the plain text a reader sees, by extension.
  std::map<std::string, std::string> SaveAndReadBack(const std::string& name,
                                                     const std::vector<std::string>& document) {
    ScriptedPrompts prompts(false);
    ScriptedSaveDialog dialog;
    RecordingShellOpener shell;
    LibreOfficeConverter converter(office_);
    OutputServices services{
        prompts, dialog, shell, nullptr, [](int n) { return std::to_string(n); }, &converter};
    std::string base = dir.path().toStdString() + "/";
    std::map<std::string, std::string> text;
    for (const char* extension : {"pdf", "odt", "docx", "html"}) {
      SCOPED_TRACE(extension);
      // Named apart so that the read-back texts do not collide.
      std::string file = base + name + "_" + extension + "." + extension;
      dialog.SetNextFileName(file);
      std::string written;
      EXPECT_EQ(OutputToFile(services, "title", base, document, &written), OutputOutcome::kWritten)
          << (prompts.Messages().empty() ? "" : prompts.Messages().back());
      EXPECT_EQ(written, file);
      EXPECT_FALSE(std::filesystem::exists(base + name + "_" + extension + ".rtf"));
    }

    // In the order the office wrote the text: a title wrapped in a table
    // cell stays together instead of being interleaved with the cells beside it.
    QProcess pdf;
    pdf.start(QString::fromStdString(pdftotext_),
              {"-raw", "-enc", "UTF-8", QString::fromStdString(base + name + "_pdf.pdf"), "-"});
    EXPECT_TRUE(pdf.waitForFinished(60000));
    text["pdf"] = pdf.readAllStandardOutput().toStdString();

    const char* const readBack[] = {"odt", "docx", "html"};
    std::vector<std::filesystem::path> files;
    for (const char* extension : readBack)
      files.push_back(base + name + "_" + extension + "." + extension);
    std::optional<std::vector<std::string>> texts = test::LibreOfficeTexts(files);
    EXPECT_TRUE(texts);
    for (size_t i = 0; texts && i < files.size(); ++i) text[readBack[i]] = (*texts)[i];
    return text;
  }

  void ExpectEverywhere(const std::map<std::string, std::string>& texts,
                        const std::vector<std::string>& expected) {
    ASSERT_EQ(texts.size(), 4u);
    for (const auto& [format, read] : texts) {
      // A PDF's text comes line by line as set: a title wrapped in a narrow
      // table cell is one title to its reader.
      std::string text = QString::fromStdString(read).simplified().toStdString();
      for (const std::string& wanted : expected)
        EXPECT_NE(text.find(wanted), std::string::npos)
            << format << ": \"" << wanted << "\" missing in\n"
            << text.substr(0, 2000);
    }
  }

  QTemporaryDir dir;
  static inline std::string office_;
  static inline std::string pdftotext_;
  static inline std::unique_ptr<QTemporaryDir> data_;
  static inline std::unique_ptr<QProcess> server_;
  static inline QString port_;
};

TEST_F(DocumentFormatsTest, AListInEveryFormat) {
  std::vector<std::string> list = Ask({"raw", "7", "CATALOG", "@brief", "\x1F\x1E\x1F\x1E", "",
                                       kExpression, "0", "0", "", "0", "0", "0"});
  ASSERT_FALSE(list.empty());
  ExpectEverywhere(SaveAndReadBack("list", list), {"An introduction to revolution / Moore, 1980",
                                                   "Практикум: базы данных / Овчинников, 2024"});
}

// A table printed by the server (the workstation's own tables arrive later;
// their documents are the same kind): rows of cells by year.
TEST_F(DocumentFormatsTest, APrintedTableInEveryFormat) {
  std::vector<std::string> table =
      Ask({"raw", "7", "CATALOG", "@YEARS", "\x1F\x1E\x1F\x1E", "Издания по годам", kExpression,
           "0", "0", "", "0", "0", "0"});
  ASSERT_FALSE(table.empty());
  ExpectEverywhere(SaveAndReadBack("table", table),
                   {"Издания по годам", "Заглавие", "Практикум: базы данных",
                    "An introduction to revolution", "Wright D.", "Итого (1964): 1"});
}

// Titles and languages counted: Cyrillic and Latin values in table cells,
// with the counts and totals beside them.
TEST_F(DocumentFormatsTest, AStatisticsDocumentInEveryFormat) {
  std::vector<std::string> statistics = Ask({"raw", "2", "CATALOG",
                                             "200^a,0,0,1\x1F\x1E"
                                             "101,10,1000,1",
                                             kExpression, "0", "0", "", "0", "0", "0"});
  ASSERT_FALSE(statistics.empty());
  ExpectEverywhere(
      SaveAndReadBack("statistics", statistics),
      {"Статистика: CATALOG", "Практикум: базы данных", "An introduction to revolution",
       "Язык издания", "rus", "eng", "Всего: 2", "Записей: "});
}

}  // namespace
}  // namespace korva
