// Records as they travel in requests and answers: "number#text" lines,
// joined with CR LF and sent as one line with the line breaks encoded.
#pragma once

#include <string>
#include <string_view>

#include "format/record.h"
#include "server/store.h"

namespace korva::server {

// A record sent by a client (every entry from entry 1 on). Entry 1 gives the
// MFN and the status text, the first line with the number 0 the version;
// the identity entry is skipped and every line with a positive number is a
// field. False when the text has no entry 1.
bool ParseSentRecord(std::string_view oneLine, StoredRecord& record, int32_t& version);

// The same text as the client's record, entries as sent, with entry 0 "0"
// in front (what a format over a sent record sees).
TDbRecord SentRecordAsDbRecord(std::string_view oneLine);

// The identity entry's text of a sent record; empty when it has none.
std::string SentIdentity(std::string_view oneLine);

// The stored record for the client, CR LF after each line, encoded into one
// line: "0#version", then, when `identity` is not empty, the identity entry
// (2147483647 "#" identity), then "tag#text" per field. The client rebuilds
// its record from entry 2 on out of these lines, so without the identity
// line its first field would land where the identity entry belongs.
std::string StoredRecordLine(const StoredRecord& record, std::string_view identity);

}  // namespace korva::server
