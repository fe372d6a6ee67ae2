// korva-server import: loads records from a file into a database of a data
// directory, through the store and the database's field selection, so that
// the dictionary is built as a write over the link would build it.
//
//   korva-server import --data DIR [--store URI] --db NAME [--charset NAME] FILE
//
// With --store the records go into that PostgreSQL store (the text files
// stay in DIR), as the server run with the same --store would keep them.
//
// FILE may be gzip-compressed. Its kind is read from its first bytes:
// - ISO 2709 (five digits of record length first), read with YAZ; records in
//   MARC-8 (leader position 9 not "a") are converted to UTF-8 (letters with
//   diacritics precomposed, as the dictionary's upper-casing expects). Files whose
//   leaders do not tell the truth (Latin-1 bytes in a "MARC-8" record) are
//   read with --charset, which names the encoding of every record (any name
//   YAZ's iconv knows: iso-8859-1, marc8, utf-8, ...);
// - MARCXML ("<" first), a collection or single records, read with YAZ;
// - record text: "tag#text" lines, one record after another, each ended by a
//   line "*****"; lines beginning with ";" are comments.
//
// How MARC records become fields:
// - a control field (001-009) keeps its tag and its text;
// - a data field keeps its tag; its text is "^" + code + value per subfield,
//   preceded by the two indicators when either is set (a blank indicator is
//   written "#"): 245 indicators "1","0" with $a Title becomes "10^aTitle",
//   650 with blank indicators and $a Opera becomes "^aOpera";
// - the leader is kept in field 1000, so that nothing of the record is lost.
//
// A record that cannot be read is reported (its position and why) and the
// import goes on with the next one; bytes at the end of an ISO 2709 file too
// short to be a record are reported as junk. The exit code is 0 when every
// record was stored, 1 when some were rejected but others stored, 2 when
// nothing could be stored or the arguments were wrong.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/data_dir.h"
#include "server/store.h"

namespace korva::server {

struct ImportReport {
  int read = 0;                       // records read from the file
  int stored = 0;                     // records written to the database
  int rejected = 0;                   // records that could not be read or written
  std::vector<std::string> problems;  // one line per rejected record or junk
};

enum class ImportKind { kIso2709, kMarcXml, kRecordText };

using RecordSink = std::function<void(std::vector<Field>)>;

// The bytes of a gzip file unpacked; other bytes are returned as they are.
// False with `error` set when gzip data is damaged.
bool UnpackIfGzip(std::string& bytes, std::string* error);

ImportKind DetectImportKind(std::string_view bytes);

// Each reader hands every readable record to `sink` in file order and counts
// and describes the others in `report`.
// `charset` empty: each record's leader decides between UTF-8 and MARC-8.
void ReadIso2709(std::string_view bytes, const RecordSink& sink, ImportReport& report,
                 const std::string& charset = "");
void ReadMarcXml(std::string_view bytes, const RecordSink& sink, ImportReport& report);
void ReadRecordText(std::string_view bytes, const RecordSink& sink, ImportReport& report);

// Reads `file` and adds its records to database `dbName` of `dataDir`, in
// the store that `storeUri` names (empty: the embedded store). The
// database directory db/NAME/ is created when it is missing. False with
// `error` set when the file or the database cannot be opened at all.
bool ImportFile(const std::filesystem::path& dataDir, std::string_view dbName,
                const std::filesystem::path& file, ImportReport& report, std::string* error,
                const std::string& charset = "", const std::string& storeUri = "");

// Entry point for "korva-server import ...": argv[0] is the program, and the
// word "import" may stand in argv[1]. Prints a summary and every problem to
// stderr; returns the exit code described above.
int RunImportCommand(int argc, char** argv);

}  // namespace korva::server

using korva::server::RunImportCommand;
