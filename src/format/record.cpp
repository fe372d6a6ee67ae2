/*
 * Keeps a record as one vector of entries: a run of header entries followed by the fields.
 * RecordInit writes the header as return code, status text with the MFN in its value, version, and
 * identity GUID. Each field is an entry whose value is its tag, and field numbers count from 1
 * across all fields, whatever their tags. Header setters grow a short record to a full header,
 * while getters give an empty text. The Global functions treat a record as a set of variables,
 * each variable's lines being the fields that carry its tag.
 */
#include "format/record.h"

#include <random>

namespace korva {

namespace {
// Field n (from 1) follows the header entries.
size_t FieldEntry(int n) {
  // Callers check the range with IsFieldNumber first, except RecordFieldRef, which requires a
  // field number that exists.
  return static_cast<size_t>(n) + kRecordHeaderEntries - 1;
}

bool IsFieldNumber(const TDbRecord& record, int n) {
  return n >= 1 && n <= RecordFieldCount(record);
}
}  // namespace

std::string NewGuid() {
  std::string guid;
  WriteNewGuid(guid);
  return guid;
}

void WriteNewGuid(std::string& guid) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  uint64_t hi = rng(), lo = rng();
  // Version 4, variant 1, as a generated GUID has them.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", the digits written out by
  // hand: every record read from a store gets one, and printf's parsing
  // of its format was a third of reading a record.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // 38 characters in all: braces, 32 digits and four dashes. Each put call writes a group's low
  // hex digits and steps over one separator, so the groups of 8, 4, 4, 4 and 12 digits end at the
  // closing brace.
  guid.assign(38, '-');
  guid.front() = '{';
  guid.back() = '}';
  size_t at = 1;
  auto put = [&](uint64_t bits, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
      guid[at++] = kDigits[(bits >> shift) & 0xF];
    ++at;  // the dash (or the closing brace) after the group
  };
  put(hi >> 32, 8);
  put(hi >> 16, 4);
  put(hi, 4);
  put(lo >> 48, 4);
  put(lo, 12);
}

int RecordInit(TDbRecord& record) {
  record.entries.clear();
  record.entries.push_back({"0", 0});
  record.entries.push_back({"0", 0});
  record.entries.push_back({"0", 0});
  record.entries.push_back({NewGuid(), kRecordIdentityTag});
  return 0;
}

int RecordFieldCount(const TDbRecord& record) {
  return static_cast<int>(record.entries.size()) - kRecordHeaderEntries;
}

int RecordFieldTag(const TDbRecord& record, int n) {
  if (!IsFieldNumber(record, n)) return -1;
  return record.entries[FieldEntry(n)].value;
}

int RecordTagCount(const TDbRecord& record, int tag) {
  int count = 0;
  for (size_t i = kRecordHeaderEntries; i < record.entries.size(); ++i)
    if (record.entries[i].value == tag) ++count;
  return count;
}

int RecordFindOccurrence(const TDbRecord& record, int tag, int k) {
  // k counts from 1 among fields of this tag, and the result is a field number. Tags 200, 700, 200
  // with k = 2 give field 3.
  if (k < 1) return -1;
  for (size_t i = kRecordHeaderEntries; i < record.entries.size(); ++i)
    if (record.entries[i].value == tag && --k == 0)
      return static_cast<int>(i) - kRecordHeaderEntries + 1;
  return -1;
}

std::optional<std::string_view> SubfieldValue(std::string_view text, char code) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '^' && text[i + 1] == code) {
      size_t start = i + 2;
      size_t end = text.find('^', start);
      if (end == std::string_view::npos) end = text.size();
      return text.substr(start, end - start);
    }
  }
  return std::nullopt;
}

std::string RecordFieldText(const TDbRecord& record, int n, std::string_view codes) {
  if (!IsFieldNumber(record, n)) return {};
  const std::string& text = record.entries[FieldEntry(n)].text;
  if (codes.empty() || text.empty()) return text;
  if (codes[0] == '*') return text.substr(0, text.find('^'));
  std::string result;
  // Each code tries its upper-case subfield, then its lower-case one. Non-empty values are joined
  // with nothing between them, so "^aX^by" with codes "ab" gives "Xy".
  for (char c : codes) {
    char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    auto value = SubfieldValue(text, upper);
    if (!value) value = SubfieldValue(text, lower);
    if (value && !value->empty()) result.append(*value);
  }
  return result;
}

int RecordInsertField(TDbRecord& record, int tag, int n, std::string_view text) {
  RecordEntry entry{std::string(text), tag};
  // A valid n inserts before field n, so the new field becomes number n. Any other n, including 0,
  // appends.
  if (IsFieldNumber(record, n))
    record.entries.insert(record.entries.begin() + static_cast<ptrdiff_t>(FieldEntry(n)),
                          std::move(entry));
  else
    record.entries.push_back(std::move(entry));
  return 0;
}

int RecordSetField(TDbRecord& record, int n, std::optional<std::string_view> text) {
  if (!IsFieldNumber(record, n)) return -1;
  // std::nullopt removes the field, and every later field's number drops by one.
  if (text)
    record.entries[FieldEntry(n)].text.assign(*text);
  else
    record.entries.erase(record.entries.begin() + static_cast<ptrdiff_t>(FieldEntry(n)));
  return 0;
}

// Pops entries until four remain, so a record with four or fewer entries is left as it is.
int RecordClearFields(TDbRecord& record) {
  while (record.entries.size() >= 5) record.entries.pop_back();
  return 0;
}

int RecordMfn(const TDbRecord* record) {
  // -1 when there is no record or fewer than four entries. 0 when the status text is empty or
  // holds a non-digit. Otherwise the status entry's value: status "0" with value 42 gives 42.
  if (!record || record->entries.size() < 4) return -1;
  const std::string& status = record->entries[1].text;
  if (status.empty()) return 0;
  for (char c : status)
    if (c < '0' || c > '9') return 0;
  return record->entries[1].value;
}

namespace {

const std::string& HeaderText(const TDbRecord& record, size_t i) {
  static const std::string kEmpty;
  return i < record.entries.size() ? record.entries[i].text : kEmpty;
}

RecordEntry& HeaderEntry(TDbRecord& record, size_t i) {
  if (record.entries.size() < kRecordHeaderEntries) record.entries.resize(kRecordHeaderEntries);
  return record.entries[i];
}

}  // namespace

const std::string& RecordReturnCode(const TDbRecord& record) {
  return HeaderText(record, 0);
}

void SetRecordReturnCode(TDbRecord& record, std::string_view code) {
  HeaderEntry(record, 0).text = code;
}

const std::string& RecordStatus(const TDbRecord& record) {
  return HeaderText(record, 1);
}

int32_t RecordNumber(const TDbRecord& record) {
  return record.entries.size() > 1 ? record.entries[1].value : 0;
}

void SetRecordStatus(TDbRecord& record, std::string_view status, int32_t mfn) {
  RecordEntry& entry = HeaderEntry(record, 1);
  entry.text = status;
  entry.value = mfn;
}

void SetRecordNumber(TDbRecord& record, int32_t mfn) {
  HeaderEntry(record, 1).value = mfn;
}

const std::string& RecordVersion(const TDbRecord& record) {
  return HeaderText(record, 2);
}

void SetRecordVersion(TDbRecord& record, std::string_view version) {
  HeaderEntry(record, 2).text = version;
}

void StartRecordFromStatus(TDbRecord& record, std::string_view status, int32_t mfn) {
  record.entries.clear();
  record.entries.push_back({"0", 0});
  record.entries.push_back({std::string(status), mfn});
}

void RecordAppendSent(TDbRecord& record, std::string_view text, int32_t value) {
  // A value-0 line replaces entry 2's text once that entry exists. Otherwise the line is appended.
  if (value == 0 && record.entries.size() >= 3)
    record.entries[2].text = text;
  else
    record.entries.push_back({std::string(text), value});
}

const std::string& RecordField(const TDbRecord& record, int n) {
  static const std::string kEmpty;
  return IsFieldNumber(record, n) ? record.entries[FieldEntry(n)].text : kEmpty;
}

std::string& RecordFieldRef(TDbRecord& record, int n) {
  return record.entries[FieldEntry(n)].text;
}

RecordEntry RecordEntryFromLine(std::string_view line) {
  RecordEntry entry;
  // The digits before the first "#" become the value (0 when LeadingDecimal finds none) and the
  // rest becomes the text, so "200#^aTitle" gives 200 and "^aTitle".
  size_t hash = line.find('#');
  if (hash == std::string_view::npos) {
    entry.text.assign(line);
    return entry;
  }
  entry.value = LeadingDecimal(line.substr(0, hash)).value_or(0);
  entry.text.assign(line.substr(hash + 1));
  return entry;
}

void GlobalResetFromList(TDbRecord& global, const std::vector<std::string>& initialList) {
  RecordInit(global);
  // List index i is the tag, and index 0 is skipped.
  for (size_t i = 1; i < initialList.size(); ++i) {
    if (initialList[i].empty()) continue;
    for (const std::string& line : SplitLines(initialList[i]))
      RecordAddField(global, static_cast<int>(i), line);
  }
}

void GlobalReplaceVariable(TDbRecord& global, int tag, std::string_view text) {
  for (int n; (n = RecordFindOccurrence(global, tag, 1)) > 0;)
    RecordSetField(global, n, std::nullopt);
  for (const std::string& line : SplitLines(text)) RecordAddField(global, tag, line);
}

void GlobalInsertIntoVariable(TDbRecord& global, int tag, std::string_view text, int position) {
  // position is a field number among all fields. A position of 0, or one out of range, appends the
  // lines in order. A valid position inserts each line before that field, which reverses them: L1
  // and L2 at 3 end as L2 in field 3 and L1 in field 4.
  if (position < 0) position = 0;
  for (const std::string& line : SplitLines(text)) RecordInsertField(global, tag, position, line);
}

}  // namespace korva
