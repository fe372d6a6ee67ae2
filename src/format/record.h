// TDbRecord: a database record in memory, and the operations that read and
// change it. The record is an ordered list of (text, integer) entries: four
// header entries, then one entry per field occurrence whose integer is the
// tag. Field numbers are 1-based; field n is entry n + 3.
//
// None of the operations fail loudly: a field number or occurrence out of
// range gives -1, an empty text or no change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace korva {

struct RecordEntry {
  std::string text;
  int32_t value = 0;
};

struct TDbRecord {
  std::vector<RecordEntry> entries;
};

// The entries before the fields (the status with the MFN, the version and
// the identity among them).
constexpr int kRecordHeaderEntries = 4;

// The integer attached to the identity entry (entry 3).
constexpr int32_t kRecordIdentityTag = 2147483647;

int RecordInit(TDbRecord& record);
int RecordFieldCount(const TDbRecord& record);
int RecordFieldTag(const TDbRecord& record, int n);
int RecordTagCount(const TDbRecord& record, int tag);
int RecordFindOccurrence(const TDbRecord& record, int tag, int k);
// The text of field n reduced by the code list: empty list, the whole text;
// "*", the leading text; otherwise the values of the listed subfields,
// concatenated (upper-case code tried first, then lower-case).
std::string RecordFieldText(const TDbRecord& record, int n, std::string_view codes = {});
int RecordInsertField(TDbRecord& record, int tag, int n, std::string_view text);
// With a text, replaces the text of field n; with std::nullopt, deletes field n.
int RecordSetField(TDbRecord& record, int n, std::optional<std::string_view> text);
int RecordClearFields(TDbRecord& record);
// -1 without a record (or one with fewer than four entries), else the MFN.
int RecordMfn(const TDbRecord* record);

// The header entries by what they hold. A record without the entry reads
// as an empty text or 0; a setter adds the missing header entries.
// Entry 0: the return code of the record's last read or write.
const std::string& RecordReturnCode(const TDbRecord& record);
void SetRecordReturnCode(TDbRecord& record, std::string_view code);
// Entry 1: the status text with the MFN as its integer. The link also
// marks a record there ("-605": not to be written back).
const std::string& RecordStatus(const TDbRecord& record);
int32_t RecordNumber(const TDbRecord& record);
void SetRecordStatus(TDbRecord& record, std::string_view status, int32_t mfn);
void SetRecordNumber(TDbRecord& record, int32_t mfn);
// Entry 2: the version the server counts writes with.
const std::string& RecordVersion(const TDbRecord& record);
void SetRecordVersion(TDbRecord& record, std::string_view version);

// A record rebuilt from what the server sends back: StartRecordFromStatus
// leaves entry 0 "0" and entry 1 (status, MFN) only; RecordAppendSent then
// takes the sent entries in order: one with the integer 0 is the version
// and sets entry 2 once the record has it (before that it becomes entry 2),
// any other is appended (the identity, then the fields).
void StartRecordFromStatus(TDbRecord& record, std::string_view status, int32_t mfn);
void RecordAppendSent(TDbRecord& record, std::string_view text, int32_t value);

// The text of field n (1-based); an empty text when there is no field n.
const std::string& RecordField(const TDbRecord& record, int n);
// The text of field n to change in place; n must name a field
// (1 <= n <= RecordFieldCount).
std::string& RecordFieldRef(TDbRecord& record, int n);
// Appends field (tag, text) after the last field.
inline void RecordAddField(TDbRecord& record, int tag, std::string_view text) {
  record.entries.push_back({std::string(text), tag});
}

// The value of the first subfield "^" + code (exact code), up to the next "^"
// or the end; std::nullopt when the text holds no such delimiter.
std::optional<std::string_view> SubfieldValue(std::string_view fieldText, char code);

// One entry from a server answer line "number#text". A line without "#"
// gives the number 0 and the whole line as text.
RecordEntry RecordEntryFromLine(std::string_view line);

// A GUID in its 38-character form with braces and upper-case hex digits.
std::string NewGuid();
// The same written into `guid`, its storage reused.
void WriteNewGuid(std::string& guid);

// The global-variable record operations used by the function library.
void GlobalResetFromList(TDbRecord& global, const std::vector<std::string>& initialList);
void GlobalReplaceVariable(TDbRecord& global, int tag, std::string_view text);
void GlobalInsertIntoVariable(TDbRecord& global, int tag, std::string_view text, int position);

}  // namespace korva
