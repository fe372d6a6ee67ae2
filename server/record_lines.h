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

// The stored record for the client: "0#version" and "tag#text" per field,
// CR LF after each, encoded into one line.
std::string StoredRecordLine(const StoredRecord& record);

}  // namespace korva::server
