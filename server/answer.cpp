#include "server/answer.h"

#include "link/wire.h"

namespace korva::server {

std::string BuildServerAnswer(std::string_view command, std::string_view clientId,
                              std::string_view sequenceNumber, std::vector<std::string> dataLines) {
  for (std::string& line : dataLines) {
    if (line.find_first_of("\r\n") != std::string::npos) line = EncodeLineBreaks(line);
  }
  return BuildAnswer(AnswerHeader(command, clientId, sequenceNumber), dataLines);
}

}  // namespace korva::server
