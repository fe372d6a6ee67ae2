// Formatting stored records for an answer: one line per record, the MFN,
// "#" and the format's output with its line breaks encoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/database.h"
#include "server/server_core.h"

namespace korva::server {

// Formats the records mfns[begin, end) that exist and are active, appending
// one line each to out (laid out, after its single lines). Returns 0, or the format's error code
// (out then holds what was appended before it). `formatted` counts the lines appended.
int AppendFormattedRecords(Database& db, WorkerContext& worker, const std::vector<int32_t>& mfns,
                           size_t begin, size_t end, const std::string& format, AnswerLines& out,
                           int32_t& formatted);

}  // namespace korva::server
