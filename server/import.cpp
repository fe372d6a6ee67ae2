/*
 * Turns an import file into stored records. ImportFile reads the whole file, unpacks gzip and
 * checks any charset name. DetectImportKind then picks one of three readers, and every record a
 * reader hands to its sink is collected in memory. Only after that is the database opened or
 * created, and all collected records are added in one AddMany call. The ISO 2709 and MARCXML
 * readers both load records into a YAZ handle and write them back out as MARCXML nodes, so
 * FieldsFromRecordNode shapes the fields for both. All readers share one ImportReport for counts
 * and problem lines.
 */
#include "server/import.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <yaz/marcdisp.h>
#include <yaz/yaz-iconv.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "server/database.h"
#include "server/server_core.h"
#include "server/store_provider.h"

namespace korva::server {

namespace fs = std::filesystem;

namespace {

// The leader has no tag of its own; 1000 lies above every MARC tag.
constexpr int32_t kLeaderTag = 1000;
// A MARC leader is 24 bytes, so anything shorter cannot start an ISO 2709 record.
constexpr size_t kLeaderLength = 24;
// Ends each ISO 2709 record; it is also used to find where a broken record ends.
constexpr char kRecordTerminator = 0x1D;

// Copies the text of the node and all its descendants into a std::string and frees libxml's
// buffer. A null result gives an empty string.
std::string NodeText(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

// Gives the attribute's value, or an empty string when the node lacks it. libxml's copy is freed
// here.
std::string NodeAttribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// Compares only the bare element name and does not check the namespace.
bool IsElement(const xmlNode* node, const char* localName) {
  return node->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

// An empty or blank indicator becomes '#'; any other keeps its first character. So "1" gives '1',
// while " " and "" both give '#'.
char IndicatorChar(const std::string& value) {
  return value.empty() || value[0] == ' ' ? '#' : value[0];
}

// The fields of one MARCXML record element (as YAZ writes it).
std::vector<Field> FieldsFromRecordNode(const xmlNode* record) {
  std::vector<Field> fields;
  for (const xmlNode* node = record->children; node; node = node->next) {
    if (IsElement(node, "leader")) {
      fields.push_back({kLeaderTag, NodeText(node)});
    } else if (IsElement(node, "controlfield")) {
      // A control field whose tag attribute yields no positive number is dropped.
      int32_t tag = LeadingDecimal(Trim(NodeAttribute(node, "tag"), kBlanksAndBreaks)).value_or(0);
      if (tag > 0) fields.push_back({tag, NodeText(node)});
    } else if (IsElement(node, "datafield")) {
      int32_t tag = LeadingDecimal(Trim(NodeAttribute(node, "tag"), kBlanksAndBreaks)).value_or(0);
      // The same rule drops a datafield whose tag yields no positive number.
      if (tag <= 0) continue;
      char ind1 = IndicatorChar(NodeAttribute(node, "ind1"));
      char ind2 = IndicatorChar(NodeAttribute(node, "ind2"));
      std::string text;
      // Indicators are written only when at least one is set. Example: ind1 "0", ind2 " " with $a
      // X and $b Y gives "0#^aX^bY".
      if (ind1 != '#' || ind2 != '#') text = {ind1, ind2};
      for (const xmlNode* sub = node->children; sub; sub = sub->next) {
        if (!IsElement(sub, "subfield")) continue;
        std::string code = NodeAttribute(sub, "code");
        text += '^';
        // A subfield without a code attribute is written with code '?'.
        text += code.empty() ? '?' : code[0];
        text += NodeText(sub);
      }
      // A datafield with blank indicators and no subfields has no text and is dropped.
      if (!text.empty()) fields.push_back({tag, std::move(text)});
    }
  }
  return fields;
}

// The record YAZ holds, as fields; false when YAZ cannot write it.
bool FieldsFromYaz(yaz_marc_t mt, std::vector<Field>& fields) {
  xmlNode* root = nullptr;
  // YAZ writes the record it holds as a new MARCXML record element in the MARC21 slim namespace.
  // That tree is freed here after walking it.
  if (yaz_marc_write_xml(mt, &root, "http://www.loc.gov/MARC21/slim", nullptr, nullptr) != 0 ||
      !root) {
    return false;
  }
  fields = FieldsFromRecordNode(root);
  xmlFreeNode(root);
  return true;
}

// Owns a YAZ MARC handle and whichever iconv converter is attached to it. SetIconv closes the
// previous converter before attaching the next, so switching converters per record keeps only one
// open. The destructor detaches and closes the last converter before destroying the handle.
struct MarcHandle {
  MarcHandle() : mt(yaz_marc_create()) {}
  ~MarcHandle() {
    SetIconv(nullptr);
    yaz_marc_destroy(mt);
  }
  void SetIconv(yaz_iconv_t cd) {
    if (yaz_iconv_t old = yaz_marc_get_iconv(mt)) yaz_iconv_close(old);
    yaz_marc_iconv(mt, cd);
  }
  yaz_marc_t mt;
};

// True only for a non-empty run of ASCII digits.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Only data that starts with the gzip magic bytes is inflated. Anything else, including fewer than
// two bytes, is left as it is and counts as success.
bool UnpackIfGzip(std::string& bytes, std::string* error) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1f ||
      static_cast<unsigned char>(bytes[1]) != 0x8b) {
    return true;
  }
  z_stream stream{};
  // Window bits 15 plus 32 let zlib detect a gzip or zlib header by itself.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) {
    *error = "cannot start gzip decompression";
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buffer[65536];
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    // Inflates in 64 KiB steps until the stream ends. Truncated input makes inflate return a
    // status other than Z_OK, which is reported as damaged data.
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      *error = "damaged gzip data";
      return false;
    }
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  inflateEnd(&stream);
  // The bytes are replaced only on success, so a failure leaves the caller's data unchanged.
  bytes = std::move(out);
  return true;
}

// Chooses the reader from the first bytes only. After an optional UTF-8 byte order mark and any
// leading blanks and line breaks, '<' means MARCXML. Otherwise, five leading digits and no '#' in
// the first 24 bytes mean ISO 2709; this test looks at the raw start, not past the mark. The '#'
// test sends text such as "10000#text" to the record-text reader, which also gets everything else.
ImportKind DetectImportKind(std::string_view bytes) {
  size_t i = 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  if (i < bytes.size() && bytes[i] == '<') return ImportKind::kMarcXml;
  if (bytes.size() >= kLeaderLength && AllDigits(bytes.substr(0, 5)) &&
      bytes.substr(0, 24).find('#') == std::string_view::npos) {
    return ImportKind::kIso2709;
  }
  return ImportKind::kRecordText;
}

void ReadIso2709(std::string_view bytes, const RecordSink& sink, ImportReport& report,
                 const std::string& charset) {
  MarcHandle handle;
  size_t pos = 0;
  int number = 0;
  while (pos < bytes.size()) {
    std::string_view rest = bytes.substr(pos);
    if (rest.size() < kLeaderLength) {
      // What is left cannot even hold a leader: trailing junk, not a record.
      report.problems.push_back("offset " + std::to_string(pos) + ": " +
                                std::to_string(rest.size()) + " junk bytes at the end, skipped");
      break;
    }
    // Every attempt counts as read, including records that are then rejected.
    ++number;
    ++report.read;
    std::string where =
        "record " + std::to_string(number) + " (offset " + std::to_string(pos) + ")";
    // Leader positions 0-4 hold the record length. Non-digits make it 0, which fails the length
    // check below.
    int declared = AllDigits(rest.substr(0, 5)) ? ParseDecimalOr(rest.substr(0, 5), 0) : 0;
    size_t terminator = rest.find(kRecordTerminator);
    // Where the next record starts when this one is broken: its declared end
    // when that ends in a terminator, else the next terminator.
    size_t skip = terminator == std::string_view::npos ? rest.size() : terminator + 1;
    // Example: leader "00100" whose byte 99 is the terminator skips exactly 100 bytes. If byte 99
    // is anything else, reading resumes after the first terminator found instead.
    if (declared >= static_cast<int>(kLeaderLength) &&
        static_cast<size_t>(declared) <= rest.size() && rest[declared - 1] == kRecordTerminator) {
      skip = declared;
    }
    // A length under 24 or past the end of the data is never passed to YAZ.
    if (declared < static_cast<int>(kLeaderLength) || static_cast<size_t>(declared) > rest.size()) {
      ++report.rejected;
      report.problems.push_back(where + ": bad record length \"" + std::string(rest.substr(0, 5)) +
                                "\", skipped to the next record end");
      pos += skip;
      continue;
    }
    // A named charset converts every record the same way. ImportFile has already checked that YAZ
    // knows the name.
    if (!charset.empty()) {
      handle.SetIconv(yaz_iconv_open("utf-8", charset.c_str()));
    } else {
      // Leader position 9 'a' marks a Unicode record that is taken unconverted. Any other value is
      // converted from MARC-8.
      handle.SetIconv(rest[9] == 'a' ? nullptr : yaz_iconv_open("utf-8", "marc8s"));
    }
    std::vector<Field> fields;
    // YAZ is given exactly the declared number of bytes.
    int length = yaz_marc_read_iso2709(handle.mt, rest.data(), declared);
    // A record that yields nothing beyond the leader field counts as unreadable.
    if (length <= 0 || !FieldsFromYaz(handle.mt, fields) || fields.size() <= 1) {
      ++report.rejected;
      report.problems.push_back(where + ": not a readable ISO 2709 record, skipped");
      pos += skip;
      continue;
    }
    sink(std::move(fields));
    // After a success, the next record starts at the declared length. This is also where skip
    // points when the record ends in a terminator.
    pos += declared;
  }
}

// Parses the whole document once. XML_PARSE_RECOVER keeps what libxml can from malformed XML,
// NONET forbids network fetches, and NOBLANKS drops whitespace-only text. A document that still
// cannot be parsed counts as one rejection, with nothing read.
void ReadMarcXml(std::string_view bytes, const RecordSink& sink, ImportReport& report) {
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_RECOVER);
  if (!doc || !xmlDocGetRootElement(doc)) {
    if (doc) xmlFreeDoc(doc);
    ++report.rejected;
    report.problems.push_back("not a readable XML document");
    return;
  }
  MarcHandle handle;
  std::vector<const xmlNode*> records;
  const xmlNode* root = xmlDocGetRootElement(doc);
  // The root may be a single record or a collection. Only a collection's direct record children
  // are taken, so an empty collection reads nothing and reports nothing.
  if (IsElement(root, "record")) {
    records.push_back(root);
  } else {
    for (const xmlNode* node = root->children; node; node = node->next) {
      if (IsElement(node, "record")) records.push_back(node);
    }
  }
  int number = 0;
  for (const xmlNode* record : records) {
    ++number;
    ++report.read;
    std::vector<Field> fields;
    // Each record node is loaded into the one YAZ handle and written back out, so MARCXML ends in
    // the same field shape as ISO 2709 input.
    if (yaz_marc_read_xml(handle.mt, record) != 0 || !FieldsFromYaz(handle.mt, fields) ||
        fields.size() <= 1) {
      ++report.rejected;
      report.problems.push_back("record " + std::to_string(number) + " (line " +
                                std::to_string(record->line) + "): not a readable MARCXML record");
      continue;
    }
    sink(std::move(fields));
  }
  // The document is freed only after the loop, because the collected record nodes point into it.
  xmlFreeDoc(doc);
}

// Gathers "tag#text" lines into one record until a "*****" line or the end of the data. One bad
// line rejects its whole record, and the message names only the first bad line. Empty lines and
// lines starting with ';' are skipped and never break a record.
void ReadRecordText(std::string_view bytes, const RecordSink& sink, ImportReport& report) {
  std::vector<Field> fields;
  bool broken = false;
  int number = 0;
  int lineNumber = 0;
  std::string problem;
  // Ends the current record. Nothing happens when it has no fields and no bad line, so repeated
  // "*****" lines make no empty records. Otherwise the record is counted and either rejected or
  // handed to the sink, and the state is reset.
  auto finish = [&]() {
    if (fields.empty() && !broken) return;
    ++number;
    ++report.read;
    if (broken) {
      ++report.rejected;
      report.problems.push_back("record " + std::to_string(number) + ": " + problem);
    } else {
      sink(std::move(fields));
    }
    fields.clear();
    broken = false;
  };
  size_t pos = 0;
  for (std::string_view line; NextLine(bytes, pos, line);) {
    ++lineNumber;
    if (line.empty() || line[0] == ';') continue;
    if (line.substr(0, 5) == "*****") {
      finish();
      continue;
    }
    size_t hash = line.find('#');
    std::string_view tagText = line.substr(0, hash);
    // A tag may have at most nine digits, so it fits in int32. "245#^aTitle" gives tag 245 and
    // text "^aTitle", and any later '#' stays in the text. "000#x" or "24a#x" give 0 and break the
    // record.
    int tag = AllDigits(tagText) && tagText.size() <= 9 ? ParseDecimalOr(tagText, 0) : 0;
    if (hash == std::string_view::npos || tag <= 0) {
      if (!broken) problem = "line " + std::to_string(lineNumber) + " is not \"tag#text\"";
      broken = true;
      continue;
    }
    fields.push_back({tag, std::string(line.substr(hash + 1))});
  }
  // A last record without a closing "*****" line is still finished.
  finish();
}

bool ImportFile(const fs::path& dataDir, std::string_view dbName, const fs::path& file,
                ImportReport& report, std::string* error, const std::string& charset,
                const std::string& storeUri) {
  if (!IsPlainName(dbName)) {
    *error = "bad database name";
    return false;
  }
  std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) {
    *error = "cannot read " + file.string();
    return false;
  }
  if (!UnpackIfGzip(*bytes, error)) return false;
  // Opening and closing a converter checks the charset name once, before any record is read.
  if (!charset.empty()) {
    yaz_iconv_t cd = yaz_iconv_open("utf-8", charset.c_str());
    if (!cd) {
      *error = "unknown character set " + charset;
      return false;
    }
    yaz_iconv_close(cd);
  }

  // Everything is read and parsed before the database is touched, so a file or charset failure
  // never creates the database directory.
  std::vector<std::vector<Field>> records;
  RecordSink sink = [&](std::vector<Field> fields) { records.push_back(std::move(fields)); };
  switch (DetectImportKind(*bytes)) {
    case ImportKind::kIso2709:
      ReadIso2709(*bytes, sink, report, charset);
      break;
    case ImportKind::kMarcXml:
      ReadMarcXml(*bytes, sink, report);
      break;
    case ImportKind::kRecordText:
      ReadRecordText(*bytes, sink, report);
      break;
  }

  DataDirectory data(dataDir);
  std::error_code ec;
  // Creates db/NAME/ when it is missing. A failure to create it is left for the open below to
  // report.
  if (!data.DatabaseDir(dbName)) fs::create_directories(dataDir / "db" / std::string(dbName), ec);
  std::unique_ptr<StoreProvider> stores = OpenStoreProvider(storeUri, data.StoreDir(), error);
  if (!stores) return false;
  DatabaseSet databases(data, *stores);
  WorkerContext context(data, &databases);
  Database* db = nullptr;
  try {
    // Opening may throw StoreError; its message becomes the error text.
    db = databases.Open(dbName, context.engine);
  } catch (const StoreError& e) {
    *error = e.what();
    return false;
  }
  if (!db) {
    *error = "cannot open database " + std::string(dbName) + " in " + dataDir.string();
    return false;
  }
  Indexer indexer = db->MakeIndexer(context.engine);
  std::vector<StoredRecord> stored(records.size());
  for (size_t i = 0; i < records.size(); ++i) stored[i].fields = std::move(records[i]);
  // AddMany stores all records or none. On refusal, every collected record is counted as rejected,
  // on top of those the reader already rejected.
  if (!db->Store().AddMany(stored, indexer)) {
    *error = "the database refused the records (nothing stored)";
    report.rejected += static_cast<int>(records.size());
    return false;
  }
  report.stored = static_cast<int>(records.size());
  return true;
}

// Accepts the value options in any order, plus exactly one FILE. A second file, an unknown "--"
// option or an option without a value clears FILE, which leads to the usage message and exit 2.
// Example: "import --data d --db X a.mrc b.mrc" fails on b.mrc.
int RunImportCommand(int argc, char** argv) {
  std::string dataDir;
  std::string dbName;
  std::string file;
  std::string charset;
  std::string storeUri;
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "import") == 0) ++i;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    // The nested conditional picks which string receives the value.
    if ((arg == "--data" || arg == "--db" || arg == "--charset" || arg == "--store") &&
        i + 1 < argc) {
      (arg == "--data"    ? dataDir
       : arg == "--db"    ? dbName
       : arg == "--store" ? storeUri
                          : charset) = argv[++i];
    } else if (file.empty() && !arg.starts_with("--")) {
      file = arg;
    } else {
      file.clear();
      break;
    }
  }
  if (dataDir.empty() || dbName.empty() || file.empty()) {
    std::fprintf(stderr,
                 "usage: korva-server import --data DIR [--store URI] --db NAME [--charset NAME] "
                 "FILE\n");
    return 2;
  }
  ImportReport report;
  std::string error;
  bool ok = ImportFile(dataDir, dbName, file, report, &error, charset, storeUri);
  for (const std::string& problem : report.problems) {
    std::fprintf(stderr, "korva-server import: %s: %s\n", file.c_str(), problem.c_str());
  }
  if (!ok) {
    std::fprintf(stderr, "korva-server import: %s\n", error.c_str());
    return 2;
  }
  std::fprintf(stderr, "korva-server import: %s: %d records read, %d stored, %d rejected\n",
               file.c_str(), report.read, report.stored, report.rejected);
  // Exits 2 when nothing was stored but something was rejected, and 1 when some records were
  // rejected. Otherwise it exits 0, including for input with no records at all.
  if (report.stored == 0 && report.rejected > 0) return 2;
  return report.rejected > 0 ? 1 : 0;
}

}  // namespace korva::server
