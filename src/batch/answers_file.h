// A worksheet's answers kept between program starts (and given to the batch
// mode with --answers): UTF-8 text, one answer per line, in row order.
#pragma once

#include <string>
#include <vector>

namespace korva {

// The lines of an answers file as the worksheet takes them: a byte order
// mark and the line ends (LF or CR LF) dropped. False when it cannot be
// read; `answers` is then empty.
bool ReadAnswersFile(const std::string& path, std::vector<std::string>& answers);

// Rewrites the file with the answers, each ended by CR LF.
bool WriteAnswersFile(const std::string& path, const std::vector<std::string>& answers);

// The answers file of a table's worksheet: work directory + the
// worksheet's name up to its first "." + ".txt".
std::string WorksheetAnswersFile(const std::string& workdir, const std::string& worksheet);

}  // namespace korva
