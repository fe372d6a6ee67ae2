// korva-server import: ISO 2709, MARCXML and record text into a database.
#include "server/import.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "server/database.h"
#include "server/server_core.h"

namespace korva::server {
namespace {

namespace fs = std::filesystem;

// One field of a test record: a three-character tag and the bytes stored for it.
struct MarcField {
  std::string tag;
  std::string body;  // control field text, or indicators + (0x1F code value)...
};

// An ISO 2709 record in UTF-8 (leader position 9 "a").
std::string Iso2709(const std::vector<MarcField>& fields) {
  // Each directory entry is 12 characters: the tag, the body length plus its 0x1E terminator in
  // four digits, and the offset into the data in five digits. For "001" with "ocm0001" that is
  // "001000800000"; entry[13] leaves room for the terminating NUL.
  std::string directory;
  std::string data;
  for (const MarcField& field : fields) {
    char entry[13];
    std::snprintf(entry, sizeof entry, "%s%04zu%05zu", field.tag.c_str(), field.body.size() + 1,
                  data.size());
    directory += entry;
    data += field.body + '\x1E';
  }
  // The directory ends with its own 0x1E. The base address is the 24-byte leader plus that
  // directory, and the length adds the data and the 0x1D record terminator. For kOpera, three
  // entries make a 37-byte directory and a base of 61.
  directory += '\x1E';
  size_t base = 24 + directory.size();
  size_t length = base + data.size() + 1;
  char leader[25];
  // The leader is the length in five digits, "nam a22", the base in five digits and "   4500": 24
  // characters, with 'a' at position 9.
  std::snprintf(leader, sizeof leader, "%05zunam a22%05zu   4500", length, base);
  return std::string(leader) + directory + data + '\x1D';
}

// Runs the one reader that matches the kind and collects every record the sink receives. Only the
// ISO 2709 reader takes the charset; any other kind yields no records.
std::vector<std::vector<Field>> ReadAll(ImportKind kind, std::string_view bytes,
                                        ImportReport& report, const std::string& charset = "") {
  std::vector<std::vector<Field>> records;
  RecordSink sink = [&](std::vector<Field> fields) { records.push_back(std::move(fields)); };
  if (kind == ImportKind::kIso2709) ReadIso2709(bytes, sink, report, charset);
  if (kind == ImportKind::kMarcXml) ReadMarcXml(bytes, sink, report);
  if (kind == ImportKind::kRecordText) ReadRecordText(bytes, sink, report);
  return records;
}

std::string FieldText(const std::vector<Field>& fields, int32_t tag) {
  for (const Field& field : fields) {
    if (field.tag == tag) return field.text;
  }
  return "<none>";
}

// The literals are split after each "\x1F" because a following hex letter such as 'a' or 'b' would
// otherwise extend the escape.
const std::vector<MarcField> kOpera = {
    {"001", "ocm0001"},
    {"245",
     "10\x1F"
     "aCarmen :\x1F"
     "bopéra comique"},
    {"650",
     "  \x1F"
     "aOperas\x1F"
     "vScores."},
};

// Subfield delimiters 0x1F arrive as '^', and non-blank indicators stay in front of the first
// subfield.
TEST(ImportReaders, Iso2709FieldsIndicatorsLeaderAndUtf8) {
  ImportReport report;
  std::string bytes = Iso2709(kOpera);
  auto records = ReadAll(ImportKind::kIso2709, bytes, report);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(FieldText(records[0], 1), "ocm0001");
  EXPECT_EQ(FieldText(records[0], 245), "10^aCarmen :^bopéra comique");
  // Blank indicators leave no trace; the leader survives in its own field.
  EXPECT_EQ(FieldText(records[0], 650), "^aOperas^vScores.");
  // The leader is kept under tag 1000; characters 5 to 8 are leader positions 5 to 8, "nam ".
  EXPECT_EQ(FieldText(records[0], 1000).substr(5, 4), "nam ");
  EXPECT_EQ(report.rejected, 0);
  EXPECT_TRUE(report.problems.empty());
}

TEST(ImportReaders, Iso2709CharacterSets) {
  // The leader's position 9 says UTF-8 ("a") or MARC-8 (blank); --charset
  // overrides it for files whose leaders are wrong.
  std::string utf8 = Iso2709({{"245",
                               "00\x1F"
                               "aBøger"}});
  std::string marc8 = utf8;  // MARC-8: 0xE2 is the acute accent before its letter
  // A blank at leader position 9 marks the record as MARC-8.
  marc8[9] = ' ';
  // The six UTF-8 bytes of "Bøger" (ø takes two) give way to the five bytes of "Caf\xE2e", so the
  // record is one byte shorter.
  marc8.replace(marc8.find("B\xC3\xB8ger"), 6,
                "Caf\xE2"
                "e");
  // The leader's length is rewritten to the new size, zero-padded to five digits.
  marc8.replace(0, 5, "00000");
  marc8.replace(
      0, 5,
      std::string(5 - std::to_string(marc8.size()).size(), '0') + std::to_string(marc8.size()));
  // The Latin-1 case starts from the MARC-8 bytes and swaps "Caf\xE2e" for "B\xF8ger", also five
  // bytes, so every length still holds. Only the "iso-8859-1" override makes the reader decode
  // 0xF8 as ø.
  std::string latin1 = marc8;
  latin1.replace(latin1.find("Caf\xE2"
                             "e"),
                 5, "B\xF8ger");
  struct Case {
    std::string bytes;
    std::string charset;
    std::string title;
  } cases[] = {
      {utf8, "", "00^aBøger"},
      {marc8, "", "00^aCafé"},
      {latin1, "iso-8859-1", "00^aBøger"},
  };
  for (const Case& c : cases) {
    ImportReport report;
    auto records = ReadAll(ImportKind::kIso2709, c.bytes, report, c.charset);
    ASSERT_EQ(records.size(), 1u) << c.title;
    EXPECT_EQ(FieldText(records[0], 245), c.title);
  }
}

TEST(ImportReaders, Iso2709SkipsABrokenRecordAndTrailingJunk) {
  std::string good = Iso2709(kOpera);
  std::string broken = Iso2709({{"245",
                                 "00\x1F"
                                 "aBroken"}});
  // With a length that is no number, the second record is rejected, yet the reader still finds the
  // third one after it.
  broken.replace(0, 5, "9x9x9");  // a length that is no number
  // The trailing "\n\r " is three bytes that form no record; they are reported as junk, not
  // counted as a record.
  std::string bytes = good + broken +
                      Iso2709({{"001", "second"},
                               {"245",
                                "  \x1F"
                                "aB"}}) +
                      "\n\r ";
  ImportReport report;
  auto records = ReadAll(ImportKind::kIso2709, bytes, report);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(FieldText(records[1], 1), "second");
  // read counts the rejected record too: three read, two delivered, one rejected, and two
  // problems, for record 2 and for the junk.
  EXPECT_EQ(report.read, 3);
  EXPECT_EQ(report.rejected, 1);
  ASSERT_EQ(report.problems.size(), 2u);
  EXPECT_NE(report.problems[0].find("record 2"), std::string::npos);
  EXPECT_NE(report.problems[1].find("3 junk bytes"), std::string::npos);
}

TEST(ImportReaders, MarcXmlCollection) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<collection xmlns="http://www.loc.gov/MARC21/slim">
 <record><leader>00000ncm a2200000 a 4500</leader>
  <controlfield tag="001">x1</controlfield>
  <datafield tag="100" ind1="1" ind2=" "><subfield code="a">Bizet, Georges</subfield></datafield>
  <datafield tag="245" ind1=" " ind2=" "><subfield code="a">Кармен</subfield></datafield>
 </record>
 <record><leader>00000ncm a2200000 a 4500</leader>
  <controlfield tag="001">x2</controlfield>
 </record>
</collection>)";
  ImportReport report;
  auto records = ReadAll(ImportKind::kMarcXml, xml, report);
  ASSERT_EQ(records.size(), 2u);
  // A blank second indicator after a non-blank first becomes '#', giving "1#". Two blank
  // indicators (245) leave nothing, and a record with only a control field still counts.
  EXPECT_EQ(FieldText(records[0], 100), "1#^aBizet, Georges");
  EXPECT_EQ(FieldText(records[0], 245), "^aКармен");
  EXPECT_EQ(FieldText(records[1], 1), "x2");
  EXPECT_EQ(report.read, 2);
}

TEST(ImportReaders, RecordTextRejectsOnlyTheBadRecord) {
  std::string text =
      "; comment\n200#^aFirst\r\n700#^aAuthor\n*****\n"
      "200#^aBad\nnot a field line\n*****\n"
      "200#^aThird\n";  // the last record needs no end line
  ImportReport report;
  auto records = ReadAll(ImportKind::kRecordText, text, report);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size(), 2u);
  EXPECT_EQ(FieldText(records[0], 200), "^aFirst");
  EXPECT_EQ(FieldText(records[1], 200), "^aThird");
  EXPECT_EQ(report.rejected, 1);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("line 6"), std::string::npos);
}

// A UTF-8 byte order mark and spaces before '<' still mean MARCXML, and a record text line that
// opens with five digits is not taken for an ISO 2709 length.
TEST(ImportReaders, DetectsKinds) {
  EXPECT_EQ(DetectImportKind(Iso2709(kOpera)), ImportKind::kIso2709);
  EXPECT_EQ(DetectImportKind("\xEF\xBB\xBF  <collection/>"), ImportKind::kMarcXml);
  EXPECT_EQ(DetectImportKind("20000#^aTitle that begins with digits\n"), ImportKind::kRecordText);
}

// windowBits 15 + 16 makes zlib write a gzip wrapper. The extra 64 bytes cover its header and
// trailer beyond compressBound, so one Z_FINISH call produces the whole output.
std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(compressBound(bytes.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Each test gets a fresh data directory with db/MARC and an FST that indexes 245^a under "T=" and
// each 650^a under "S=".
class ImportIntoDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path().toStdString();
    fs::create_directories(root_ / "db" / "MARC");
    std::ofstream(root_ / "db" / "MARC" / "MARC.fst") << "245 0 'T='v245^a\n650 4 (|S=|v650^a/)\n";
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  QTemporaryDir dir_;
  fs::path root_;
};

// Two records plus three junk bytes, gzipped: both records are stored and only the junk is
// reported. The import is given "marc", and the records are then opened through "MARC".
TEST_F(ImportIntoDatabase, GzippedFileIsStoredAndIndexed) {
  WriteFile("in.mrc.gz", Gzip(Iso2709(kOpera) +
                              Iso2709({{"245",
                                        "  \x1F"
                                        "aAida"}}) +
                              "xyz"));
  ImportReport report;
  std::string error;
  ASSERT_TRUE(ImportFile(root_, "marc", root_ / "in.mrc.gz", report, &error)) << error;
  EXPECT_EQ(report.stored, 2);
  EXPECT_EQ(report.problems.size(), 1u);  // the junk

  DataDirectory data(root_);
  WorkerContext context(data);
  DatabaseSet databases(data);
  Database* db = databases.Open("MARC", context.engine);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->Store().RecordCount(), 2);
  // Terms are looked up in upper case: Aida, the second record, is MFN 2, and only Carmen (MFN 1)
  // has a 650.
  EXPECT_EQ(db->Lookup("T=AIDA", false), std::vector<int32_t>{2});
  EXPECT_EQ(db->Lookup("S=OPERAS", false), std::vector<int32_t>{1});
  EXPECT_EQ(FieldText(db->Store().Read(1)->fields, 245), "10^aCarmen :^bopéra comique");
}

// The exit code is 0 when everything is stored, 1 when some records are rejected, and 2 when
// nothing is stored, the file is missing, or the database name is refused.
TEST_F(ImportIntoDatabase, RunImportCommandExitCodes) {
  WriteFile("ok.txt", "245#^aOne\n*****\n245#^aTwo\n");
  WriteFile("mixed.txt", "245#^aThree\n*****\nbroken\n");
  WriteFile("bad.txt", "broken\n");
  std::string data = root_.string();
  // argv points into args, which lives until RunImportCommand returns.
  auto run = [&](const std::string& file, const char* db = "MARC") {
    std::string path = (root_ / file).string();
    std::vector<std::string> args = {"korva-server", "import", "--data", data, "--db", db, path};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return RunImportCommand(static_cast<int>(argv.size()), argv.data());
  };
  EXPECT_EQ(run("ok.txt"), 0);
  EXPECT_EQ(run("mixed.txt"), 1);
  EXPECT_EQ(run("bad.txt"), 2);
  EXPECT_EQ(run("missing.txt"), 2);
  EXPECT_EQ(run("ok.txt", "../escape"), 2);
  // A database without a directory gets one.
  EXPECT_EQ(run("ok.txt", "NEWDB"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "db" / "NEWDB"));
}

// The real records shipped with Debian's idzebra-2.0-examples, when installed.
TEST(ImportRealRecords, DebianExamples) {
  const fs::path examples = "/usr/share/doc/idzebra-2.0/examples";
  if (!fs::exists(examples / "marc21" / "sample-marc.gz")) GTEST_SKIP() << "idzebra-2.0-examples";
  struct Case {
    fs::path file;
    int records;
    size_t problems;
  };
  for (const Case& c : {Case{examples / "marc21" / "sample-marc.gz", 24, 1},
                        Case{examples / "marcxml" / "collection-opera-43.xml.gz", 43, 0}}) {
    std::string bytes = *ReadWholeFile(c.file);
    std::string error;
    ASSERT_TRUE(UnpackIfGzip(bytes, &error)) << error;
    ImportReport report;
    // The ISO 2709 file's leaders claim MARC-8, but its bytes are Latin-1.
    std::string charset = c.file.string().find("marc21") != std::string::npos ? "iso-8859-1" : "";
    auto records = ReadAll(DetectImportKind(bytes), bytes, report, charset);
    EXPECT_EQ(static_cast<int>(records.size()), c.records) << c.file;
    EXPECT_EQ(report.rejected, 0) << c.file;
    EXPECT_EQ(report.problems.size(), c.problems) << c.file;
    // Every record of both files must carry a 245.
    for (const auto& record : records) EXPECT_NE(FieldText(record, 245), "<none>") << c.file;
    if (!charset.empty()) {
      // The last record's 260 shows the Latin-1 ø decoded correctly under the override.
      EXPECT_EQ(FieldText(records.back(), 260), "00^a[Kbh.]^bClausen bøger^c1988");
    }
  }
}

}  // namespace
}  // namespace korva::server
