#include "server/answer.h"

#include "link/wire.h"
#include "platform/text.h"

namespace korva::server {

std::string BuildServerAnswer(std::string_view command, std::string_view clientId,
                              std::string_view sequenceNumber, std::vector<std::string> dataLines) {
  // Most lines hold no break (formatted records come with theirs encoded);
  // they are only looked through, eight bytes at a time.
  for (std::string& line : dataLines)
    if (FindLineBreak(line, 0) != line.size()) line = EncodeLineBreaks(line);
  return BuildAnswer(AnswerHeader(command, clientId, sequenceNumber), dataLines);
}

}  // namespace korva::server
