#include "server/answer.h"

#include "link/wire.h"
#include "platform/text.h"

namespace korva::server {

size_t AnswerLines::size() const {
  size_t count = lines_.size();
  for (const LaidOutLines& block : blocks_) count += block.Count();
  return count;
}

std::string BuildServerAnswer(std::string_view command, std::string_view clientId,
                              std::string_view sequenceNumber, AnswerLines dataLines) {
  // Most lines hold no break (formatted records come with theirs encoded);
  // they are only looked through, eight bytes at a time. Laid-out blocks
  // hold none but their own line ends.
  for (std::string& line : dataLines.Lines())
    if (FindLineBreak(line, 0) != line.size()) line = EncodeLineBreaks(line);
  std::vector<std::string_view> laidOut;
  laidOut.reserve(dataLines.LaidOut().size());
  for (const LaidOutLines& block : dataLines.LaidOut()) laidOut.push_back(block.Text());
  return BuildAnswer(AnswerHeader(command, clientId, sequenceNumber), dataLines.Lines(), laidOut);
}

}  // namespace korva::server
