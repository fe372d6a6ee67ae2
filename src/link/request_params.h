// The parameter layouts and answer shapes of the commands that are more than
// "lines joined by LF": record-group tails, a record as one line, lines of
// the form number "#" text, the record-write answer and the body of a
// retried request. Pure functions over texts and records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/record.h"
#include "link/wire.h"

namespace korva {

// The record-group tail of the formatting command: a range "0", first, last
// when line 0 is "0"; otherwise "2" and every line from line 1 on.
std::string SelectionTailFormat(const std::vector<std::string>& selection);

// The tail of the print and statistics commands: "0 0 0" for an expression
// without a list, the range as above, otherwise the list as it stands.
std::string SelectionTailPrint(const std::vector<std::string>& selection,
                               std::string_view expression);

// Every entry from entry 1 on as number "#" text CR LF, with the line breaks
// encoded so the record occupies one line.
std::string RecordAsOneLine(const TDbRecord& record);

// number "#" text: text after the first "#", the number before it (0 when it
// is none). Without "#": an empty text and the whole line as the number.
// The text is a view into `line`.
ResultLine SplitAtHash(std::string_view line);
// Applies SplitAtHash to every line from `first` on.
void SplitLinesAtHash(ResultList& list, size_t first);

// The postings answer with count 0: each line from 1 on cut before its first
// "#", or "0" when it has none.
void CutPostingLines(ResultList& list);

// Applies the record-write answer to the record that was sent and to the
// result list (see WriteRecord).
void ApplyWriteRecordAnswer(TDbRecord& record, ResultList& result);

// The body of a retried request: line 3 takes the new sequence number, line
// 8 becomes "1" (a repeated request), and every line is ended by CR LF.
std::string RetryBody(std::string_view body, std::string_view sequenceNumber);

}  // namespace korva
