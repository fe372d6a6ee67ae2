/*
 * Converts records to and from the one-line form they take in requests and answers. Each of these
 * functions decodes the encoded line breaks, splits the text into lines and splits each line at
 * "#". StoredRecordLine does the reverse and encodes the breaks of its output.
 */
#include "server/record_lines.h"

#include "link/line_breaks.h"
#include "link/request_params.h"
#include "link/wire.h"

namespace korva::server {

bool ParseSentRecord(std::string_view oneLine, StoredRecord& record, int32_t& version) {
  std::vector<std::string> lines = SplitLines(DecodeLineBreaks(oneLine));
  if (lines.empty()) return false;
  ResultLine head = SplitAtHash(lines[0]);
  record = StoredRecord{};
  record.mfn = head.value;
  // Only a status text that parses as 1 marks the record with status 1; any other text gives 0.
  record.status = ParseDecimalOr(head.text, 0) == 1 ? 1 : 0;
  version = 0;
  bool haveVersion = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    ResultLine entry = SplitAtHash(lines[i]);
    // Only the first 0 line sets the version; later ones are dropped. Negative numbers and the
    // identity tag never become fields.
    if (entry.value == 0 && !haveVersion) {
      version = ParseDecimalOr(entry.text, 0);
      haveVersion = true;
    } else if (entry.value > 0 && entry.value != kRecordIdentityTag) {
      record.fields.push_back({entry.value, std::string(entry.text)});
    }
  }
  return true;
}

TDbRecord SentRecordAsDbRecord(std::string_view oneLine) {
  TDbRecord record;
  // Entry 0 is added here, so the first sent line becomes entry 1.
  record.entries.push_back({"0", 0});
  for (const std::string& line : SplitLines(DecodeLineBreaks(oneLine))) {
    ResultLine entry = SplitAtHash(line);
    record.entries.push_back({std::string(entry.text), entry.value});
  }
  // A record that lost its header lines still has four of them.
  while (record.entries.size() < 4) record.entries.push_back({"0", 0});
  return record;
}

std::string SentIdentity(std::string_view oneLine) {
  for (const std::string& line : SplitLines(DecodeLineBreaks(oneLine))) {
    ResultLine entry = SplitAtHash(line);
    // An identity line with empty text is reported the same way as no identity line at all.
    if (entry.value == kRecordIdentityTag) return std::string(entry.text);
  }
  return {};
}

std::string StoredRecordLine(const StoredRecord& record, std::string_view identity) {
  // The version line always comes first; the identity line and the field lines follow it.
  std::string text = "0#" + std::to_string(record.version) + "\r\n";
  if (!identity.empty()) {
    text += std::to_string(kRecordIdentityTag);
    text += '#';
    text += identity;
    text += "\r\n";
  }
  for (const Field& f : record.fields) {
    text += std::to_string(f.tag);
    text += '#';
    text += f.text;
    text += "\r\n";
  }
  return EncodeLineBreaks(text);
}

}  // namespace korva::server
