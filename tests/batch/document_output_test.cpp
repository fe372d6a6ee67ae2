// Documents in formats other than RTF: what the save dialog's answer means,
// the file destination with a converter that succeeds or fails, and the
// LibreOffice converter with stand-in programs that succeed, fail or hang.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "batch/document_converter.h"
#include "batch/document_format.h"
#include "batch/list_output.h"
#include "batch/output_destination.h"
#include "batch/spreadsheet_cells.h"
#include "batch/statistics.h"
#include "link/prompts.h"
#include "support/files.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

using test::ReadFileBytes;

std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DocumentFormat, TheNamesExtensionOrElseTheChosenFilterDecides) {
  struct Case {
    std::string chosen;
    int filter;
    std::string path;
    DocumentFormat format;
  } cases[] = {
      {"/w/report.pdf", 0, "/w/report.pdf", DocumentFormat::kPdf},
      {"/w/report.DocX", 1, "/w/report.DocX", DocumentFormat::kDocx},  // the name beats the filter
      {"/w/report.rtf", 4, "/w/report.rtf", DocumentFormat::kRtf},
      {"/w/report", 0, "/w/report.rtf", DocumentFormat::kRtf},
      {"/w/report", 1, "/w/report.pdf", DocumentFormat::kPdf},
      {"/w/report", 2, "/w/report.odt", DocumentFormat::kOdt},
      {"/w/report", 3, "/w/report.docx", DocumentFormat::kDocx},
      {"/w/report", 4, "/w/report.html", DocumentFormat::kHtml},
      {"/w/report.txt", 1, "/w/report.txt.pdf", DocumentFormat::kPdf},
      {"/w/v1.2/report", 2, "/w/v1.2/report.odt", DocumentFormat::kOdt},
      {"/w/report", 99, "/w/report.rtf", DocumentFormat::kRtf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen + " filter " + std::to_string(c.filter));
    DocumentTarget target = ResolveDocumentTarget(c.chosen, c.filter);
    EXPECT_EQ(target.path, c.path);
    EXPECT_EQ(target.format, c.format);
  }
  EXPECT_EQ(DocumentFilter(),
            "File RTF|*.rtf|File PDF|*.pdf|File ODT|*.odt|File DOCX|*.docx|File HTML|*.html");
  EXPECT_FALSE(FormatOfFileName("list.htm"));
  EXPECT_FALSE(FormatOfFileName("list"));
}

// Tables and statistics offer the spreadsheets after the documents.
TEST(DocumentFormat, SpreadsheetsFollowTheDocumentsForTables) {
  EXPECT_EQ(DocumentFilter(true),
            "File RTF|*.rtf|File PDF|*.pdf|File ODT|*.odt|File DOCX|*.docx|File HTML|*.html|"
            "File ODS|*.ods|File XLSX|*.xlsx|File CSV|*.csv");
  EXPECT_EQ(FormatExtensionList(true), ".rtf, .pdf, .odt, .docx, .html, .ods, .xlsx, .csv");
  struct Case {
    std::string chosen;
    int filter;
    bool spreadsheets;
    std::string path;
    DocumentFormat format;
  } cases[] = {
      {"/w/t", 5, true, "/w/t.ods", DocumentFormat::kOds},
      {"/w/t", 6, true, "/w/t.xlsx", DocumentFormat::kXlsx},
      {"/w/t", 7, true, "/w/t.csv", DocumentFormat::kCsv},
      {"/w/t", 5, false, "/w/t.rtf", DocumentFormat::kRtf},      // a list's dialog has five filters
      {"/w/t.CSV", 0, false, "/w/t.CSV", DocumentFormat::kCsv},  // the caller refuses it
      {"/w/t.xlsx", 1, true, "/w/t.xlsx", DocumentFormat::kXlsx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen + " filter " + std::to_string(c.filter));
    DocumentTarget target = ResolveDocumentTarget(c.chosen, c.filter, c.spreadsheets);
    EXPECT_EQ(target.path, c.path);
    EXPECT_EQ(target.format, c.format);
  }
}

TEST(SpreadsheetCells, NumbersAreTheDocumentsCountsSumsAndShares) {
  struct Case {
    std::string text;
    std::optional<std::string> value;
  } cases[] = {
      {"5200", "5200"},  {"0", "0"},      {"66.3", "66.3"}, {"12,5", "12.5"}, {"-3", "-3"},
      {"+7", "7"},       {"0.5", "0.5"},  {"0,75", "0.75"}, {"004", {}},      {"02", {}},
      {"821.161.1", {}}, {"94(470)", {}}, {"1-2", {}},      {"12.", {}},      {".5", {}},
      {"", {}},          {"-", {}},       {"1 234", {}},    {"eng", {}},      {"Всего: 4", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CellNumber(c.text), c.value);
  }
}

TEST(SpreadsheetCells, CaptionsAndTextAreTextNumbersCarryTheirValue) {
  std::string html =
      "<p>1950</p><table><TR><td width=\"9\"><p>2024</p></td><td><p align=\"right\">3447</p>"
      "</td>\n<td>66,3</td><td bgcolor=\"#4472c4\"><p>&nbsp;</p></td></tr>\n"
      "<tr><td><b>Всего: 4</b></td><TD>004</TD><td> 100.0 </td></tr></table><track>";
  EXPECT_EQ(MarkSpreadsheetCells(html),
            "<p>1950</p><table><TR><td sdnum=\"1033;0;@\" width=\"9\"><p>2024</p></td>"
            "<td sdval=\"3447\" sdnum=\"1033;\"><p align=\"right\">3447</p></td>\n"
            "<td sdval=\"66.3\" sdnum=\"1033;\">66,3</td><td bgcolor=\"#4472c4\"><p>&nbsp;</p>"
            "</td></tr>\n<tr><td sdnum=\"1033;0;@\"><b>Всего: 4</b></td>"
            "<TD sdnum=\"1033;0;@\">004</TD><td sdval=\"100.0\" sdnum=\"1033;\"> 100.0 </td></tr>"
            "</table><track>");
}

// Writes "<format>:" and the RTF it was given into the target, or fails
// with the result it was told to give.
class StandInConverter : public DocumentConverter {
 public:
  ConversionResult Convert(const std::string& rtfPath, DocumentFormat format,
                           const std::string& target) override {
    calls.push_back({rtfPath, target, ReadFileBytes(rtfPath), fs::exists(target)});
    if (result == ConversionResult::kConverted)
      std::ofstream(target, std::ios::binary)
          << InfoOf(format).extension << ":" << ReadFileBytes(rtfPath);
    return result;
  }
  bool Available() const override { return available; }
  struct Call {
    std::string rtf;
    std::string target;
    std::string rtfText;
    bool targetExisted;
  };
  std::vector<Call> calls;
  ConversionResult result = ConversionResult::kConverted;
  bool available = true;
};

class DocumentOutputTest : public ::testing::Test {
 protected:
  OutputServices Services(DocumentConverter* with) {
    return {prompts, dialog, shell, nullptr, [](int n) { return "m" + std::to_string(n); }, with};
  }
  RunOutcome Save(DocumentConverter* with, std::string* written = nullptr) {
    return SendToDestination(Services(with), Destination::kRtfFile, 549, workdir, document,
                             written);
  }
  std::string Path(const std::string& name) const { return workdir + name; }

  QTemporaryDir dir;
  std::string workdir = dir.path().toStdString() + "/";
  std::vector<std::string> document = {"{\\rtf1\\ansi", "Война и мир / Tolstoy\\par", "}"};
  ScriptedPrompts prompts{true};
  ScriptedSaveDialog dialog;
  RecordingShellOpener shell;
  StandInConverter converter;
};

TEST_F(DocumentOutputTest, AConvertedDocumentTakesTheRtfsPlaceAndIsOffered) {
  std::ofstream(Path("report.pdf")) << "last month's";
  dialog.SetNextFileName(Path("report"), 1);  // the PDF filter, no extension typed
  std::string written;
  ASSERT_EQ(Save(&converter, &written), RunOutcome::kOutput);

  ASSERT_EQ(dialog.Shown().size(), 1u);
  EXPECT_EQ(dialog.Shown()[0].filter, DocumentFilter());
  EXPECT_EQ(dialog.Shown()[0].defaultExtension, "rtf");
  ASSERT_EQ(converter.calls.size(), 1u);
  EXPECT_EQ(converter.calls[0].rtf, Path("report.rtf"));
  EXPECT_EQ(converter.calls[0].target, Path("report.pdf"));
  EXPECT_FALSE(converter.calls[0].targetExisted);  // the old file was deleted first
  EXPECT_EQ(converter.calls[0].rtfText, ResultDocument(document));

  EXPECT_EQ(written, Path("report.pdf"));
  EXPECT_EQ(ReadFileBytes(written), "pdf:" + ResultDocument(document));
  EXPECT_EQ(Files(workdir), std::vector<std::string>{"report.pdf"});  // no RTF left behind
  EXPECT_EQ(prompts.Questions(), std::vector<std::string>{"m569  " + written + "  m570"});
  EXPECT_EQ(shell.opened, std::vector<std::string>{written});
}

TEST_F(DocumentOutputTest, RtfIsWrittenWithoutTheConverter) {
  dialog.SetNextFileName(Path("report"), 0);
  std::string written;
  ASSERT_EQ(Save(&converter, &written), RunOutcome::kOutput);
  EXPECT_TRUE(converter.calls.empty());
  EXPECT_EQ(written, Path("report.rtf"));
  EXPECT_EQ(ReadFileBytes(written), ResultDocument(document));
}

TEST_F(DocumentOutputTest, AnUndeletableTargetBringsTheDialogBack) {
  fs::create_directories(Path("busy.odt/inside"));
  dialog.SetNextFileName(Path("busy.odt"));
  dialog.SetNextFileName(Path("free"), 2);
  std::string written;
  ASSERT_EQ(Save(&converter, &written), RunOutcome::kOutput);
  EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"m568"});
  EXPECT_EQ(dialog.Shown().size(), 2u);
  EXPECT_EQ(written, Path("free.odt"));
  EXPECT_TRUE(fs::exists(Path("busy.odt/inside")));
}

// Without LibreOffice the dialog offers RTF alone, and a name of another
// format is refused before anything is written, with the reason.
TEST_F(DocumentOutputTest, WithoutLibreOfficeOnlyRtfIsOffered) {
  converter.available = false;
  dialog.SetNextFileName(Path("report.pdf"));
  dialog.SetNextFileName(Path("report"), 1);  // the filter index of a dialog that had PDF
  std::string written;
  ASSERT_EQ(Save(&converter, &written), RunOutcome::kOutput);
  ASSERT_EQ(dialog.Shown().size(), 2u);
  EXPECT_EQ(dialog.Shown()[0].filter, "File RTF|*.rtf");
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_NE(prompts.Messages()[0].find(Path("report.pdf")), std::string::npos);
  EXPECT_NE(prompts.Messages()[0].find("LibreOffice"), std::string::npos);
  EXPECT_TRUE(converter.calls.empty());
  EXPECT_EQ(written, Path("report.rtf"));
  EXPECT_FALSE(fs::exists(Path("report.pdf")));
}

// A file that cannot be written says why: the folder is missing, or there
// is no permission to write in it.
TEST_F(DocumentOutputTest, AFileThatCannotBeWrittenSaysWhy) {
  fs::create_directories(Path("locked"));
  fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string file;
    std::string why;
  } cases[] = {
      {Path("no/such/folder/report.rtf"), "папки " + Path("no/such/folder") + " нет"},
      {Path("locked/report.rtf"), "нет прав на запись в папку " + Path("locked")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // root writes anywhere: the permission case has nothing to show there
    if (c.file == Path("locked/report.rtf") && ::geteuid() == 0) continue;
    prompts.ClearLog();
    dialog.SetNextFileName(c.file);
    EXPECT_EQ(Save(&converter), RunOutcome::kStopped);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].find(c.why), std::string::npos) << prompts.Messages()[0];
    EXPECT_NE(prompts.Messages()[0].find(c.file), std::string::npos) << prompts.Messages()[0];
  }
  // The system's refusal, as root meets it on a read-only mount.
  std::string folder = workdir.substr(0, workdir.size() - 1);
  EXPECT_EQ(WhyNotWritten(Path("report.rtf"), EACCES),
            "нет прав на запись в папку " + folder + "; выберите другую папку");
  fs::permissions(Path("locked"), fs::perms::owner_all);
}

// A list has no tables: a spreadsheet's name brings a message and the
// dialog back. A document of tables offers the spreadsheets and converts.
TEST_F(DocumentOutputTest, SpreadsheetsAreForTablesOnly) {
  dialog.SetNextFileName(Path("list.xlsx"));
  dialog.SetNextFileName(Path("list"), 1);
  std::string written;
  ASSERT_EQ(Save(&converter, &written), RunOutcome::kOutput);
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_NE(prompts.Messages()[0].find(Path("list.xlsx")), std::string::npos);
  EXPECT_NE(prompts.Messages()[0].find(".rtf, .pdf, .odt, .docx, .html"), std::string::npos)
      << prompts.Messages()[0];
  ASSERT_EQ(dialog.Shown().size(), 2u);
  EXPECT_EQ(dialog.Shown()[1].filter, DocumentFilter());
  EXPECT_EQ(written, Path("list.pdf"));
  EXPECT_FALSE(fs::exists(Path("list.xlsx")));

  prompts.ClearLog();
  dialog.SetNextFileName(Path("stat"), 7);  // File CSV
  ASSERT_EQ(SendToDestination(Services(&converter), Destination::kRtfFile, 332, workdir, document,
                              &written, true),
            RunOutcome::kOutput);
  EXPECT_EQ(dialog.Shown().back().filter, DocumentFilter(true));
  EXPECT_TRUE(prompts.Messages().empty());
  EXPECT_EQ(written, Path("stat.csv"));
  EXPECT_EQ(ReadFileBytes(written), "csv:" + ResultDocument(document));
  EXPECT_FALSE(fs::exists(Path("stat.rtf")));
}

// Without a converter, or when it fails or hangs, the user learns that only
// RTF could be written and where it is; nothing counts as written, and an
// RTF file of the same name that was there before is left alone.
TEST_F(DocumentOutputTest, WhenConversionIsImpossibleOnlyTheRtfIsKeptAndNamed) {
  struct Case {
    const char* name;
    bool withConverter;
    ConversionResult result;
    const char* why;
  } cases[] = {
      {"no converter", false, ConversionResult::kConverted, "LibreOffice не найден"},
      {"conversion failed", true, ConversionResult::kFailed, "не смог преобразовать"},
      {"time limit", true, ConversionResult::kTimedOut, "за отведённое время"},
      {"no spreadsheet", true, ConversionResult::kNoSpreadsheet, "LibreOffice Calc"},
  };
  std::ofstream(Path("report.rtf")) << "an older document";
  int n = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.ClearLog();
    shell.opened.clear();
    converter.result = c.result;
    std::string rtf = Path("report-" + std::to_string(++n) + ".rtf");
    dialog.SetNextFileName(Path("report.html"));
    std::string written;
    EXPECT_EQ(Save(c.withConverter ? &converter : nullptr, &written), RunOutcome::kStopped);
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(fs::exists(Path("report.html")));
    EXPECT_EQ(ReadFileBytes(rtf), ResultDocument(document));
    EXPECT_TRUE(prompts.Questions().empty());
    EXPECT_TRUE(shell.opened.empty());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    std::string message = prompts.Messages()[0];
    EXPECT_NE(message.find(Path("report.html")), std::string::npos) << message;
    EXPECT_NE(message.find("только RTF"), std::string::npos) << message;
    EXPECT_NE(message.find(rtf), std::string::npos) << message;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
  }
  EXPECT_EQ(ReadFileBytes(Path("report.rtf")), "an older document");
}

// LibreOffice itself replaced by shell scripts: the command line it gets,
// and what counts as a converted document.
class LibreOfficeConverterTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(rtf) << "{\\rtf1 Война и мир}"; }
  void WriteProgram(const std::string& body) {
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << argsFile << "\n" << body;
    fs::permissions(program, fs::perms::owner_all);
  }
  std::string Args() const { return ReadFileBytes(argsFile); }

  QTemporaryDir dir;
  std::string base = dir.path().toStdString() + "/";
  std::string program = base + "soffice";
  std::string argsFile = base + "args";
  std::string rtf = base + "отчёт.rtf";
  std::string target = base + "out/отчёт.pdf";
};

// Reads the command line as LibreOffice does: filter, output directory, input.
constexpr char kReadArguments[] = R"(
while [ $# -gt 0 ]; do
  case "$1" in
    --convert-to) filter="$2"; shift ;;
    --outdir) outdir="$2"; shift ;;
    *) input="$1" ;;
  esac
  shift
done
document="$outdir/$(basename "$input" .rtf).${filter%%:*}"
)";
// Writes "<--convert-to>:<input>" as <outdir>/<input's stem>.<ext>.
const std::string kConvertingProgram =
    std::string(kReadArguments) + "{ printf '%s:' \"$filter\"; cat \"$input\"; } > \"$document\"\n";

TEST_F(LibreOfficeConverterTest, ConvertsHeadlessWithAProfileOfItsOwnIntoTheTarget) {
  WriteProgram(kConvertingProgram);
  fs::create_directories(base + "out");
  LibreOfficeConverter converter(program);
  ASSERT_EQ(converter.Convert(rtf, DocumentFormat::kPdf, target), ConversionResult::kConverted);
  EXPECT_EQ(ReadFileBytes(target), "pdf:writer_pdf_Export:{\\rtf1 Война и мир}");
  EXPECT_EQ(ReadFileBytes(rtf), "{\\rtf1 Война и мир}");
  std::string args = Args();
  EXPECT_EQ(args.rfind("-env:UserInstallation=file:///", 0), 0u) << args;
  EXPECT_NE(args.find("\n--headless\n"), std::string::npos) << args;
  EXPECT_NE(args.find("\n--convert-to\npdf:writer_pdf_Export\n--outdir\n"), std::string::npos)
      << args;
  EXPECT_NE(args.find("\n" + rtf + "\n"), std::string::npos) << args;
  // The profile and the output directory are private and gone afterwards.
  std::string profile =
      args.substr(0, args.find('\n')).substr(std::string("-env:UserInstallation=file://").size());
  EXPECT_NE(profile.find(fs::temp_directory_path().string()), std::string::npos) << profile;
  EXPECT_FALSE(fs::exists(fs::path(profile).parent_path()));
  EXPECT_EQ(Files(base + "out"), std::vector<std::string>{"отчёт.pdf"});
}

TEST_F(LibreOfficeConverterTest, FailuresLeaveNoTarget) {
  fs::create_directories(base + "out");
  struct Case {
    const char* name;
    std::string body;  // empty: no program at all
    ConversionResult result;
  } cases[] = {
      {"no program", "", ConversionResult::kNoConverter},
      {"program fails", std::string(kConvertingProgram) + "exit 1\n", ConversionResult::kFailed},
      // LibreOffice ends with 0 when it cannot read the input.
      {"status 0 but no document", "echo 'Error: source file could not be loaded'\nexit 0\n",
       ConversionResult::kFailed},
      {"empty document", std::string(kReadArguments) + ": > \"$document\"\n",
       ConversionResult::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(program);
    if (!c.body.empty()) WriteProgram(c.body);
    LibreOfficeConverter converter(program);
    EXPECT_EQ(converter.Convert(rtf, DocumentFormat::kOdt, target), c.result);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(ReadFileBytes(rtf), "{\\rtf1 Война и мир}");
  }
}

// A spreadsheet: the document as HTML first, its cells marked, then the
// spreadsheet's HTML import in an English locale; a failure of either run
// leaves nothing behind.
TEST_F(LibreOfficeConverterTest, ASpreadsheetIsMadeFromTheDocumentsHtmlTables) {
  fs::create_directories(base + "out");
  std::ofstream(rtf) << "<table><tr><td>rus</td><td>3447</td><td>66.3</td></tr></table>";
  WriteProgram(std::string("echo \"$LC_ALL\" > ") + base + "locale\n" + kConvertingProgram);
  LibreOfficeConverter converter(program);
  // An office without its spreadsheet is not even started.
  EXPECT_EQ(converter.Convert(rtf, DocumentFormat::kCsv, base + "out/отчёт.csv"),
            ConversionResult::kNoSpreadsheet);
  EXPECT_FALSE(fs::exists(argsFile));
  std::ofstream(base + "libsclo.so") << "";
  ASSERT_EQ(converter.Convert(rtf, DocumentFormat::kCsv, base + "out/отчёт.csv"),
            ConversionResult::kConverted);
  EXPECT_EQ(ReadFileBytes(base + "out/отчёт.csv"),
            "csv:Text - txt - csv (StarCalc):44,34,76:html:HTML (StarWriter):"
            "<table><tr><td sdnum=\"1033;0;@\">rus</td><td sdval=\"3447\" sdnum=\"1033;\">3447</td>"
            "<td sdval=\"66.3\" sdnum=\"1033;\">66.3</td></tr></table>");
  std::string args = Args();  // the second run's
  EXPECT_NE(args.find("\n--infilter=HTML (StarCalc)\n--convert-to\ncsv:"), std::string::npos)
      << args;
  EXPECT_EQ(ReadFileBytes(base + "locale"), "en_US.UTF-8\n");
  EXPECT_EQ(Files(base + "out"), std::vector<std::string>{"отчёт.csv"});

  // The spreadsheet's run fails after the word processor's succeeded.
  WriteProgram(std::string(kReadArguments) +
               "case \"$filter\" in html*) printf x > \"$document\" ;; *) exit 1 ;; esac\n");
  EXPECT_EQ(converter.Convert(rtf, DocumentFormat::kXlsx, base + "out/t.xlsx"),
            ConversionResult::kFailed);
  EXPECT_FALSE(fs::exists(base + "out/t.xlsx"));
}

bool ProcessGone(const std::string& pid) {
  // A killed child of a killed parent may linger as a zombie until it is
  // reaped: it runs no more.
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST_F(LibreOfficeConverterTest, AHangingOfficeIsStoppedWithEverythingItStarted) {
  // Like soffice, the script starts the real worker as a child and waits.
  WriteProgram("sleep 600 &\necho $! > " + base + "child\nwait\n");
  fs::create_directories(base + "out");
  LibreOfficeConverter converter(program, 2000);
  EXPECT_EQ(converter.Convert(rtf, DocumentFormat::kDocx, target), ConversionResult::kTimedOut);
  EXPECT_FALSE(fs::exists(target));
  std::string child = ReadFileBytes(base + "child");
  while (!child.empty() && child.back() == '\n') child.pop_back();
  ASSERT_FALSE(child.empty());
  for (int i = 0; i < 100 && !ProcessGone(child); ++i) QThread::msleep(20);
  EXPECT_TRUE(ProcessGone(child)) << "pid " << child;
}

}  // namespace
}  // namespace korva
