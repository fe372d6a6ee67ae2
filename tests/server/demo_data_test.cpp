// The shipped demo data directory: its stores match their field selections,
// the records look like a catalogue, and every file the menus and table
// descriptions name exists and evaluates.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "server/database.h"
#include "server/server_core.h"

namespace korva::server {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = KORVA_DEMO_DATA;

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile(file).value_or(""));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Code/text pairs up to the first code beginning with "*".
std::vector<std::pair<std::string, std::string>> Menu(const fs::path& file) {
  std::vector<std::string> lines = Lines(file);
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i].starts_with("*")) break;
    entries.emplace_back(lines[i], lines[i + 1]);
  }
  return entries;
}

std::string Subfield(const std::string& text, char code) {
  std::string key = std::string("^") + code;
  size_t at = text.find(key);
  if (at == std::string::npos) return "";
  size_t end = text.find('^', at + 2);
  return text.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
}

bool IsbnValid(std::string isbn) {
  std::erase(isbn, '-');
  int sum = 0;
  if (isbn.size() == 10) {
    for (int i = 0; i < 10; ++i) sum += (10 - i) * (isbn[i] == 'X' ? 10 : isbn[i] - '0');
    return sum % 11 == 0;
  }
  if (isbn.size() != 13) return false;
  for (int i = 0; i < 13; ++i) sum += (isbn[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return sum % 10 == 0;
}

// A copy of the demo data (the server writes SQLite side files beside the
// stores), with the databases opened as the server opens them.
class DemoData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    root_ = dir_->path().toStdString();
    for (const char* part : {"system", "deposit", "db", "store"}) {
      fs::copy(kDemo / part, root_ / part, fs::copy_options::recursive);
    }
    data_ = new DataDirectory(root_);
    context_ = new WorkerContext(*data_);
    databases_ = new DatabaseSet(*data_);
  }
  static void TearDownTestSuite() {
    delete databases_;
    delete context_;
    delete data_;
    delete dir_;
  }
  static Database* Open(const char* name) { return databases_->Open(name, context_->engine); }
  static fs::path DbDir(const char* name) { return root_ / "db" / name; }

  // Evaluates a format over record `mfn` of `db`; the error code.
  static int Evaluate(const char* db, int32_t mfn, const std::string& format,
                      std::vector<std::string>* lines = nullptr) {
    std::vector<std::string> scratch;
    TDbRecord record = ToDbRecord(*Open(db)->Store().Read(mfn));
    context_->StartRequest();
    return context_->engine.FormatToLines(record, db, FormatForEngine(format),
                                          lines ? *lines : scratch);
  }

  // Evaluates a format over a record made of `fields` (a worksheet record,
  // a computed table's scratch record).
  static int EvaluateOver(const std::vector<Field>& fields, const std::string& format,
                          std::vector<std::string>* lines = nullptr) {
    StoredRecord stored;
    stored.fields = fields;
    TDbRecord record = ToDbRecord(stored);
    std::vector<std::string> scratch;
    context_->StartRequest();
    return context_->engine.FormatToLines(record, "CATALOG", FormatForEngine(format),
                                          lines ? *lines : scratch);
  }

  static QTemporaryDir* dir_;
  static fs::path root_;
  static DataDirectory* data_;
  static WorkerContext* context_;
  static DatabaseSet* databases_;
};

QTemporaryDir* DemoData::dir_ = nullptr;
fs::path DemoData::root_;
DataDirectory* DemoData::data_ = nullptr;
WorkerContext* DemoData::context_ = nullptr;
DatabaseSet* DemoData::databases_ = nullptr;

TEST_F(DemoData, StoresWereBuiltWithTheShippedFieldSelection) {
  // A store built with another field selection would be rebuilt at every
  // fresh start of the demo: the shipped one must carry the current one.
  for (const char* name : {"CATALOG", "MARC21"}) {
    std::string before = *ReadWholeFile(kDemo / "db" / name / (std::string(name) + ".fst"));
    std::string table = *ReadWholeFile(kDemo / "system" / "zuriucw.tab");
    RecordStore& store = Open(name)->Store();
    EXPECT_EQ(store.Meta("dictionary").value_or(""), before + '\0' + table) << name;
  }
  EXPECT_EQ(Open("MARC21")->Store().RecordCount(), 24 + 43);
  EXPECT_EQ(Open("CATALOG")->Lookup("J=RUS", false).size() +
                Open("CATALOG")->Lookup("J=ENG", false).size() +
                Open("CATALOG")->Lookup("J=GER", false).size() +
                Open("CATALOG")->Lookup("J=FRE", false).size(),
            static_cast<size_t>(Open("CATALOG")->Store().RecordCount()));
  EXPECT_FALSE(Open("CATALOG")->Lookup("DP=202303", true).empty());
  EXPECT_EQ(Open("CATALOG")->Lookup("N=000042", false), std::vector<int32_t>{42});
}

TEST_F(DemoData, CatalogueRecords) {
  RecordStore& store = Open("CATALOG")->Store();
  ASSERT_GE(store.RecordCount(), 5000);
  std::map<std::string, int> languages;
  int isbns = 0;
  int embedded = 0;
  int cyrillicTitles = 0;
  for (int32_t mfn : store.AllMfns()) {
    StoredRecord record = *store.Read(mfn);
    std::map<int32_t, int> count;
    for (const Field& field : record.fields) {
      ++count[field.tag];
      if (field.tag == 10) {
        ++isbns;
        EXPECT_TRUE(IsbnValid(Subfield(field.text, 'a'))) << mfn << " " << field.text;
      }
      if (field.tag == 101) ++languages[field.text];
      if (field.tag == 200 && static_cast<unsigned char>(Subfield(field.text, 'a')[0]) >= 0xD0) {
        ++cyrillicTitles;
      }
      if (field.tag == 910) {
        EXPECT_FALSE(Subfield(field.text, 'b').empty()) << mfn;
      }
      if (field.tag == 953) ++embedded;
    }
    ASSERT_EQ(count[200], 1) << mfn;
    ASSERT_EQ(count[210], 1) << mfn;
    ASSERT_GE(count[910], 1) << mfn;
  }
  EXPECT_GT(isbns, 3000);
  EXPECT_GT(embedded, 10);
  EXPECT_GT(cyrillicTitles, 2000);
  EXPECT_EQ(languages.size(), 4u);
}

TEST_F(DemoData, EveryPrintFormatAndOutputFormEvaluates) {
  struct Db {
    const char* name;
    int32_t sample;
  };
  for (Db db : {Db{"CATALOG", 97}, Db{"MARC21", 30}}) {
    for (const auto& entry : fs::directory_iterator(DbDir(db.name))) {
      std::string file = entry.path().filename().string();
      if (entry.path().extension() == ".pft") {
        std::string name = "@" + entry.path().stem().string();
        EXPECT_EQ(Evaluate(db.name, db.sample, name), 0) << db.name << " " << file;
      }
      if (entry.path().extension() == ".ofm") {
        for (const std::string& line : Lines(entry.path())) {
          std::string format;
          if (line.starts_with("SORT=") || line.starts_with("GROUP=")) {
            format = line.substr(line.find('=') + 1);
          } else if (line.starts_with("ENTRY=")) {
            format = line.substr(6);
          } else if (line.starts_with("COLUMN=")) {
            size_t bar = line.find('|', line.find('|', line.find('|') + 1) + 1);
            format = line.substr(bar + 1);
          }
          if (format.empty()) continue;
          EXPECT_EQ(Evaluate(db.name, db.sample, format), 0) << file << ": " << line;
        }
      }
    }
    // The statistics elements: a tag (with a subfield) or a format.
    for (const auto& [code, text] : Menu(DbDir(db.name) / "stt.mnu")) {
      if (code[0] >= '0' && code[0] <= '9') continue;
      std::vector<std::string> lines;
      EXPECT_EQ(Evaluate(db.name, db.sample, code, &lines), 0) << code;
      EXPECT_FALSE(lines.empty() || lines[0].empty()) << code;
    }
  }
  std::vector<std::string> lines;
  ASSERT_EQ(Evaluate("CATALOG", 97, "@card", &lines), 0);
  EXPECT_GT(lines.size(), 4u);
  // An edition statement ending in a period is followed by " - ", not ". - ".
  ASSERT_EQ(Evaluate("CATALOG", 3, "@card", &lines), 0);
  ASSERT_GT(lines.size(), 1u);
  EXPECT_NE(lines[1].find("5. Aufl. - Berlin"), std::string::npos) << lines[1];
  ASSERT_EQ(Evaluate("CATALOG", 3, "@biblio", &lines), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("5. Aufl. - Berlin"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" S. - ISBN"), std::string::npos) << lines[0];
  // Co-authors on one line, each with a blank before the initials.
  ASSERT_EQ(Evaluate("CATALOG", 1, "@full", &lines), 0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Соавторы: Long P., Moore J."), lines.end());
}

// What a librarian reads on the printed pages: Russian grammar after
// "Введение в", German and French titles in their own language, page counts
// with their unit, copy statuses in words.
TEST_F(DemoData, CatalogueReadsAsALibrarianWrites) {
  RecordStore& store = Open("CATALOG")->Store();
  // Markers of each language's title patterns; an English title has none.
  const std::map<std::string, std::vector<std::string>> markers = {
      {"ger",
       {" und ", "Einführung", "modernen Welt", "Beiträge", "Lesebuch", "verstehen", "Anfänger"}},
      {"fre",
       {" et ", "introduction", "monde moderne", "Essais", "siècles", "pratique", "Études",
        "textes choisis", "Comprendre", "débutants"}},
  };
  const std::string kIntroduction = "Введение в ";
  int introductions = 0;
  std::map<std::string, int> foreign;
  for (int32_t mfn : store.AllMfns()) {
    StoredRecord record = *store.Read(mfn);
    std::string lang, title, subtitle, edition, extent;
    for (const Field& field : record.fields) {
      if (field.tag == 101) lang = field.text;
      if (field.tag == 200) title = Subfield(field.text, 'a'), subtitle = Subfield(field.text, 'e');
      if (field.tag == 205) edition = Subfield(field.text, 'a');
      if (field.tag == 215) extent = Subfield(field.text, 'a');
    }
    if (title.starts_with(kIntroduction)) {
      ++introductions;
      // The accusative: no feminine "-а"/"-ия" nominative (neuter plurals in
      // "-ения"/"-вия" are right as they are), no animate plural "-ые".
      std::string object = title.substr(kIntroduction.size());
      bool nominative =
          object.ends_with("а") || object.ends_with("ые") ||
          (object.ends_with("ия") && !object.ends_with("ения") && !object.ends_with("вия"));
      EXPECT_FALSE(nominative) << mfn << " " << title;
    }
    if (lang == "rus") {
      EXPECT_TRUE(extent.ends_with(" с.")) << mfn << " " << extent;
    } else if (markers.count(lang)) {
      ++foreign[lang];
      const auto& own = markers.at(lang);
      EXPECT_TRUE(std::any_of(own.begin(), own.end(),
                              [&](const std::string& m) { return title.find(m) != title.npos; }))
          << mfn << " " << lang << " " << title;
      for (const char* english : {" and ", "An introduction", "Essays on", "reader", "textbook",
                                  "collected papers", "a monograph"}) {
        EXPECT_EQ((title + " " + subtitle).find(english), std::string::npos)
            << mfn << " " << title << " : " << subtitle;
      }
      EXPECT_FALSE(edition.ends_with(" ed.")) << mfn << " " << edition;
      EXPECT_TRUE(extent.ends_with(lang == "ger" ? " S." : " p.")) << mfn << " " << extent;
    }
  }
  EXPECT_GT(introductions, 200);
  EXPECT_GT(foreign["ger"], 100);
  EXPECT_GT(foreign["fre"], 100);

  // Record 1 has one copy on loan and two on the shelf.
  struct Case {
    const char* format;
    std::vector<std::string> copyLines;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"@card",
            {"  инв. 100007 (Научный абонемент), выдан", "  инв. 100008 (Читальный зал), в фонде",
             "  инв. 100009 (Читальный зал), в фонде"}},
           {"@full",
            {"  экз. 100007 — Научный абонемент, выдан", "  экз. 100008 — Читальный зал, в фонде",
             "  экз. 100009 — Читальный зал, в фонде"}},
           {"@inv",
            {"  100007 — Научный абонемент, выдан", "  100008 — Читальный зал, в фонде",
             "  100009 — Читальный зал, в фонде"}},
       }) {
    std::vector<std::string> lines;
    ASSERT_EQ(Evaluate("CATALOG", 1, c.format, &lines), 0) << c.format;
    for (const std::string& copy : c.copyLines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), copy), lines.end())
          << c.format << ": " << copy;
    }
  }
  // A Russian card gives the page count with its unit.
  std::vector<std::string> card;
  ASSERT_EQ(Evaluate("CATALOG", 4, "@card", &card), 0);
  ASSERT_GT(card.size(), 1u);
  EXPECT_NE(card[1].find(" - 276 с. ; 22 см"), std::string::npos) << card[1];
  // A copy in processing ("U"), counted by the statistics element in words.
  std::vector<std::string> statuses;
  ASSERT_EQ(Evaluate("CATALOG", 3, "@status", &statuses), 0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"в обработке", "в фонде", "в фонде"}));
}

TEST_F(DemoData, TableDescriptionAndComputedTableFormatsEvaluate) {
  // The worksheets' answers: subject, year, language, note / from, to.
  std::vector<Field> answers = {{1, "Информатика"}, {2, "2001"}, {3, "rus"}, {4, "x"}};
  std::vector<std::string> described = Lines(root_ / "db" / "CMPL" / "SelTabW.par");
  for (size_t i = 0; i + 5 < described.size(); ++i) {
    if (described[i].empty() || described[i][0] > '9' || described[i][0] < '1' ||
        described[i].size() != 1 || i == 0) {
      continue;
    }
    // described[i] is a mode line: query, second and header formats follow.
    for (size_t k : {i + 2, i + 3, i + 4}) {
      if (described[k].empty()) continue;
      EXPECT_EQ(EvaluateOver(answers, described[k]), 0) << described[i - 1] << ": " << described[k];
      EXPECT_EQ(Evaluate("CATALOG", 7, described[k]), 0)
          << described[i - 1] << ": " << described[k];
    }
  }
  // SUBJ's query format turns the answers into the search expression.
  auto subj = std::find_if(described.begin(), described.end(),
                           [](const std::string& line) { return line.starts_with("SUBJ "); });
  ASSERT_LT(subj + 3, described.end());
  std::vector<std::string> lines;
  ASSERT_EQ(EvaluateOver(answers, subj[3], &lines), 0);
  EXPECT_EQ(lines, std::vector<std::string>{"\"S=Информатика\"*\"G=2001\"*\"J=rus\""});

  // Computed tables: every section line over the scratch record (run key,
  // worksheet value), the columns over a catalogue record.
  std::vector<Field> scratch = {{920, "123456"}, {991, "^a2023"}};
  for (const char* smf : {"DYN.smf", "LANG.smf"}) {
    std::string section;
    std::vector<std::string> rows;
    for (const std::string& line : Lines(DbDir("CATALOG") / smf)) {
      if (line.starts_with("[")) {
        section = line;
        continue;
      }
      if (line.empty() || line.starts_with("//") || line.starts_with("/*")) continue;
      std::vector<std::string> out;
      if (section == "[FLDSUM]") {
        EXPECT_EQ(Evaluate("CATALOG", 7, line, &out), 0) << smf << ": " << line;
        continue;
      }
      EXPECT_EQ(EvaluateOver(scratch, line, &out), 0) << smf << " " << section << ": " << line;
      if (section == "[ROWQRY]") rows.insert(rows.end(), out.begin(), out.end());
      if (section == "[ALTSUM]") {
        for (const std::string& column : out) {
          EXPECT_EQ(Evaluate("CATALOG", 7, column), 0) << smf << " [ALTSUM] column " << column;
        }
      }
    }
    EXPECT_FALSE(rows.empty()) << smf;
    if (std::string(smf) == "DYN.smf") {
      ASSERT_EQ(rows.size(), 12u);
      EXPECT_EQ(rows[2], "\"DP=202303$\"");
    }
  }
}

TEST_F(DemoData, MenusNameExistingFiles) {
  fs::path catalog = DbDir("CATALOG");
  // List menu: a print format or an output form per entry; one hidden "!KKK"
  // entry and one "#" entry with its sub-field worksheet.
  bool hidden = false;
  bool worksheet = false;
  for (const char* db : {"CATALOG", "MARC21"}) {
    for (const auto& [code, text] : Menu(DbDir(db) / "pftw.mnu")) {
      EXPECT_TRUE(FindNoCase(DbDir(db), code + ".pft") || FindNoCase(DbDir(db), code + ".ofm"))
          << db << " " << code;
      hidden |= code.starts_with("!KKK");
      if (code.starts_with("#")) {
        worksheet = true;
        EXPECT_TRUE(FindNoCase(DbDir(db), code + ".wss")) << code;
      }
    }
  }
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(worksheet);

  // Table menu: each table described in SelTabW.par or computed (.smf), with
  // its header and an output form where the server prints it.
  std::vector<std::string> described = Lines(root_ / "db" / "CMPL" / "SelTabW.par");
  std::set<std::string> modes;
  for (const char* db : {"CATALOG", "MARC21"}) {
    for (const auto& entry : Menu(DbDir(db) / "tabw.mnu")) {
      // A name, not a structured binding: the lambda below captures it.
      const std::string& code = entry.first;
      EXPECT_TRUE(FindNoCase(DbDir(db), code + ".HDR")) << code;
      bool computed = FindNoCase(DbDir(db), code + ".smf").has_value();
      bool gathered = FindNoCase(DbDir(db), code + ".srw").has_value();
      EXPECT_TRUE(FindNoCase(computed || gathered ? DbDir("WORK") : DbDir(db), code + ".ofm"))
          << code;
      if (computed) continue;
      auto it = std::find_if(described.begin(), described.end(), [&](const std::string& line) {
        return line.substr(0, line.find(' ')) == code;
      });
      ASSERT_NE(it, described.end()) << code;
      ASSERT_LT(it + 5, described.end()) << code;
      modes.insert(it[1]);
      if (!it[2].empty()) {
        EXPECT_TRUE(FindNoCase(DbDir(db), it[2])) << it[2];
      }
    }
  }
  EXPECT_EQ(modes, (std::set<std::string>{"1", "2", "3", "4"}));
}

// The English workstation's menus name the same lists, tables and
// statistics elements, in English.
TEST_F(DemoData, EnglishMenusMatchTheRussianOnes) {
  for (const char* menu : {"pftw", "tabw", "stt"}) {
    auto russian = Menu(DbDir("CATALOG") / (std::string(menu) + ".mnu"));
    auto english = Menu(DbDir("CATALOG") / (std::string(menu) + "_en.mnu"));
    ASSERT_EQ(english.size(), russian.size()) << menu;
    for (size_t i = 0; i < english.size(); ++i) {
      EXPECT_EQ(english[i].first, russian[i].first) << menu;
      EXPECT_FALSE(english[i].second.empty()) << menu << " " << english[i].first;
      EXPECT_TRUE(std::all_of(english[i].second.begin(), english[i].second.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
          << menu << ": " << english[i].second;
    }
  }
  std::string config = *ReadWholeFile(kDemo / "client" / "korvatab_en.ini");
  for (const char* key : {"KorvaMsg=KORVAMSG_EN.TXT", "TabMnu=tabw_en.mnu", "PftMnu=pftw_en.mnu",
                          "SttMnu=stt_en.mnu"}) {
    EXPECT_NE(config.find(key), std::string::npos) << key;
  }
}

TEST_F(DemoData, WorksheetsUseEveryInputModeAndTheirMenus) {
  std::set<int> modes;
  for (const auto& entry : fs::directory_iterator(DbDir("CATALOG"))) {
    std::string ext = entry.path().extension().string();
    if (ext != ".wsf" && ext != ".wss") continue;
    std::vector<std::string> lines = Lines(entry.path());
    size_t first = ext == ".wsf" ? 3 : 1;  // worksheets have two header lines
    int count = std::stoi(lines.at(first - 1));
    ASSERT_EQ(lines.size(), first + 10 * count) << entry.path();
    for (int k = 0; k < count; ++k) {
      const std::string* block = &lines[first + 10 * k];
      std::string mode = block[4];
      if (mode.starts_with("!")) mode.erase(0, 1);
      modes.insert(std::stoi(mode));
      if (mode == "7" || mode == "1") {
        EXPECT_FALSE(Menu(DbDir("CATALOG") / block[5]).empty()) << entry.path() << " " << block[5];
      }
    }
  }
  EXPECT_EQ(modes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 12}));

  // Month names: each language of jzmnth.mnu names a menu of twelve lines.
  auto languages = Menu(DbDir("CATALOG") / "jzmnth.mnu");
  EXPECT_EQ(languages.size(), 4u);
  for (const auto& [code, menu] : languages) {
    std::vector<std::string> months = Lines(DbDir("CATALOG") / menu);
    EXPECT_EQ(months.size(), 12u) << menu;
  }
}

}  // namespace
}  // namespace korva::server
