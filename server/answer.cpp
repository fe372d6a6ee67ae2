#include "server/answer.h"

#include "link/wire.h"

namespace korva::server {

std::string BuildServerAnswer(std::string_view command, std::string_view clientId,
                              std::string_view sequenceNumber, std::vector<std::string> dataLines) {
  for (std::string& line : dataLines) {
    bool multiLine = false;
    for (char c : line) multiLine |= c == '\r' || c == '\n';
    if (multiLine) line = EncodeLineBreaks(line);
  }
  return BuildAnswer(AnswerHeader(command, clientId, sequenceNumber), dataLines);
}

}  // namespace korva::server
