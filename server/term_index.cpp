/*
 * Turns records into dictionary postings. ParseFieldSelection reads the field-selection lines.
 * ExtractPostings converts the record with ToDbRecord, runs each line's format through the engine,
 * and makes a term of every non-empty output line, or of every word in it under technique 4. Each
 * term is upper-cased with a TermUpperCase and cut to kMaxTermBytes. AssignDbRecord builds the
 * same kind of record from a stored encoding into reused storage. FormatForEngine marks non-ASCII
 * UTF-8 format text for the engine.
 */
#include "server/term_index.h"

#include <unicode/uchar.h>

#include "format/engine.h"
#include "platform/text.h"

namespace korva::server {

namespace {

// Reads a leading integer and the blanks after it.
bool TakeNumber(std::string_view& s, int32_t& value) {
  // Trimming comes first, so the blanks left after one number are eaten by the next call, or by
  // the final Trim of the format.
  s = Trim(s, kBlanksAndBreaks);
  size_t length = 0;
  std::optional<int32_t> number = LeadingDecimal(s, &length);
  if (!number) return false;
  value = *number;
  s.remove_prefix(length);
  return true;
}

// Cuts a UTF-8 term to kMaxTermBytes without splitting a character.
void CutTerm(std::string& term) {
  if (term.size() <= kMaxTermBytes) return;
  // term[n] is the first byte to be dropped. While it is a continuation byte (10xxxxxx), the
  // character straddles the cut, so n backs up to that character's lead byte. Example: 254 ASCII
  // bytes followed by a two-byte character at 254..255 gives term[255] as a continuation byte, so
  // n becomes 254 and the whole character goes.
  size_t n = kMaxTermBytes;
  while (n > 0 && (static_cast<unsigned char>(term[n]) & 0xC0) == 0x80) --n;
  term.resize(n);
}

// "K=" and the like: up to five ASCII letters or digits and "=".
size_t PrefixLength(std::string_view line) {
  // i runs to 5, so "=" is recognised at index 1 to 5, after one to five letters or digits.
  // "ABCDE=" gives 6; "ABCDEF=" and a leading "=" give 0.
  for (size_t i = 0; i < line.size() && i <= 5; ++i) {
    char c = line[i];
    if (c == '=') return i > 0 ? i + 1 : 0;
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return 0;
  }
  return 0;
}

}  // namespace

std::string FormatForEngine(std::string_view format) {
  // Server files are mostly UTF-8; the engine takes such a text with "!" in
  // front and reads anything else as workstation code page.
  if (format.empty() || format[0] == '!' || format[0] == '@') return std::string(format);
  bool ascii = true;
  for (char c : format) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Pure ASCII reads the same either way, so it needs no mark. Bytes that are not valid UTF-8 stay
  // unmarked and are read as the code page.
  if (ascii || !IsValidUtf8(format)) return std::string(format);
  return "!" + std::string(format);
}

std::vector<SelectionLine> ParseFieldSelection(std::string_view text) {
  std::vector<SelectionLine> lines;
  for (const std::string& raw : SplitLines(text)) {
    std::string_view line = Trim(raw, kBlanksAndBreaks);
    if (line.empty() || line[0] == ';') continue;
    SelectionLine entry;
    int32_t technique = 0;
    // A line missing either number is skipped. "1 0 v200^a" gives id 1, technique 0 and format
    // "v200^a".
    if (!TakeNumber(line, entry.id) || !TakeNumber(line, technique)) continue;
    entry.technique = technique;
    entry.format = std::string(Trim(line, kBlanksAndBreaks));
    if (!entry.format.empty()) lines.push_back(std::move(entry));
  }
  return lines;
}

// The default table is the code page's own upper case; FromTableFile then overwrites entries from
// byte 1 up.
TermUpperCase::TermUpperCase() : table_(CodePage::Windows1251().UpperTable()) {}

TermUpperCase TermUpperCase::FromTableFile(std::string_view text) {
  TermUpperCase upper;
  std::string table = ReadUpperCaseTable(text);
  // Entry i lands at byte i + 1, so byte 0 keeps the page's mapping, and a short file leaves the
  // later bytes as the page has them.
  for (size_t i = 0; i < table.size(); ++i)
    upper.table_[i + 1] = static_cast<unsigned char>(table[i]);
  return upper;
}

std::string TermUpperCase::Upper(std::string_view utf8) const {
  const CodePage& page = CodePage::Windows1251();
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[pos]);
    // ASCII bytes go straight through the table, with no decoding.
    if (c < 0x80) {
      out.push_back(static_cast<char>(table_[c]));
      ++pos;
      continue;
    }
    size_t start = pos;
    char32_t cp = DecodeUtf8(utf8, pos);
    // A genuine U+FFFD takes three bytes. A replacement character that advanced only one byte
    // therefore marks a byte that is not UTF-8.
    if (cp == 0xFFFD && pos - start == 1) {
      // Not UTF-8 (the backward walk's 0xFF padding, for one): kept as it is,
      // so the byte order of such a start term stays what the client meant.
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Characters held by the page go to their byte, through the table, and back to UTF-8. Anything
    // else gets Unicode upper case of its own bytes.
    int byte = page.FromUnicode(cp);
    if (byte > 0) {
      AppendUtf8(out, page.ToUnicode(table_[static_cast<unsigned char>(byte)]));
    } else {
      out += Utf8ToUpper(utf8.substr(start, pos - start));
    }
  }
  return out;
}

TDbRecord ToDbRecord(const StoredRecord& record) {
  // Copies once and lets the move overload take over the copy's field texts.
  return ToDbRecord(StoredRecord(record));
}

TDbRecord ToDbRecord(StoredRecord&& record) {
  TDbRecord db;
  // Room for the header and every field at once, not grown step by step.
  db.entries.reserve(4 + record.fields.size());
  RecordInit(db);
  SetRecordStatus(db, std::to_string(record.status), record.mfn);
  SetRecordVersion(db, std::to_string(record.version));
  for (Field& f : record.fields) db.entries.push_back({std::move(f.text), f.tag});
  return db;
}

void AssignDbRecord(const EncodedRecord& stored, TDbRecord& record) {
  // The fields are counted first so the entries can be resized exactly once. ForEachEncodedField
  // stops at a damaged length in the same place on both passes, so the count matches the entries
  // written below.
  const size_t fields = EncodedFieldCount(stored.fields);
  // The header as RecordInit, SetRecordStatus and SetRecordVersion leave it.
  record.entries.resize(static_cast<size_t>(kRecordHeaderEntries) + fields);
  auto writeNumber = [](std::string& text, int32_t value) {
    text.clear();
    AppendDecimal(text, value);
  };
  record.entries[0].text.assign("0");
  record.entries[0].value = 0;
  writeNumber(record.entries[1].text, stored.status);
  record.entries[1].value = stored.mfn;
  writeNumber(record.entries[2].text, stored.version);
  record.entries[2].value = 0;
  // Entry 3 gets a fresh identity on every call rather than keeping the reused one.
  WriteNewGuid(record.entries[3].text);
  record.entries[3].value = kRecordIdentityTag;
  auto at = static_cast<size_t>(kRecordHeaderEntries);
  ForEachEncodedField(stored.fields, [&](int32_t tag, std::string_view text) {
    RecordEntry& entry = record.entries[at++];
    entry.text.assign(text);
    entry.value = tag;
  });
}

std::vector<std::string> WordTerms(std::string_view line) {
  std::vector<std::string> terms;
  // The prefix is kept once and put in front of every word. "K=red fox" gives "K=red" and "K=fox".
  size_t prefixLength = PrefixLength(line);
  std::string_view prefix = line.substr(0, prefixLength);
  size_t pos = prefixLength;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) terms.push_back(std::string(prefix) + word);
    word.clear();
  };
  while (pos < line.size()) {
    size_t start = pos;
    char32_t cp = DecodeUtf8(line, pos);
    // Any character that is not a letter or digit ends the current word; separators themselves
    // never become terms.
    if (u_isalnum(static_cast<UChar32>(cp))) {
      word.append(line.substr(start, pos - start));
    } else {
      flush();
    }
  }
  flush();
  return terms;
}

std::vector<Posting> ExtractPostings(FormatEngine& engine, std::string_view dbName,
                                     const std::vector<SelectionLine>& selection,
                                     const TermUpperCase& upper, const StoredRecord& record) {
  std::vector<Posting> postings;
  TDbRecord db = ToDbRecord(record);
  std::vector<std::string> lines;
  for (const SelectionLine& entry : selection) {
    lines.clear();
    // A nonzero result from the engine skips this selection line and keeps the terms already
    // collected from earlier lines.
    if (engine.FormatToLines(db, dbName, FormatForEngine(entry.format), lines) != 0) continue;
    int32_t occurrence = 0;
    for (const std::string& line : lines) {
      std::string_view text = Trim(line, kBlanksAndBreaks);
      // Blank output lines are not counted, so occurrence numbers run over non-empty lines only.
      if (text.empty()) continue;
      ++occurrence;
      // Only technique 4 splits lines into words; any other technique value makes the whole line
      // one term.
      if (entry.technique == 4) {
        int32_t position = 0;
        for (std::string& term : WordTerms(text)) {
          term = upper.Upper(term);
          // Upper-casing can change the byte length, so the cut is made on the upper-cased term.
          // Position counts words from 1 within each line.
          CutTerm(term);
          postings.push_back({std::move(term), record.mfn, entry.id, occurrence, ++position});
        }
      } else {
        std::string term = upper.Upper(text);
        CutTerm(term);
        postings.push_back({std::move(term), record.mfn, entry.id, occurrence, 1});
      }
    }
  }
  return postings;
}

}  // namespace korva::server
