// The answer the server writes before closing the connection: the ten-line
// header (command code, client id, sequence number, length line, six spare
// lines) and the command's data lines, each ended by CR LF, laid out by the
// shared wire module.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korva::server {

// Data lines must be single lines; a stray CR or LF in one is encoded rather
// than allowed to shift every later line.
std::string BuildServerAnswer(std::string_view command, std::string_view clientId,
                              std::string_view sequenceNumber, std::vector<std::string> dataLines);

}  // namespace korva::server
