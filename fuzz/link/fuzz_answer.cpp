// Arbitrary bytes as a server answer, in TCP and in gateway form: the answer
// checks and the data lines must cope with anything without reading out of
// bounds, and must agree with a plain line-list reading of the same rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/answer_text.h"
#include "link/request_params.h"
#include "link/wire.h"
#include "support/plain_answer_reading.h"

namespace {

// The rules read the slow way: the whole answer as a list of lines.
std::vector<std::string> ReferenceDataLines(std::string_view received, bool webServer,
                                            int& linkState) {
  korva::plain::Text text = korva::plain::ReadText(received, webServer);
  std::vector<std::string> lines = text.lines;
  if (webServer) korva::plain::StripHttpLines(lines);
  if (lines.size() <= 9 || lines[2] != "7" || lines[1] != "123") {
    linkState = korva::kLinkFailed;
    return {std::string(korva::kWrongHeaderAnswer)};
  }
  linkState = korva::kLinkValid;
  if (!lines[3].empty()) {
    int64_t expected = korva::ParseDecimalOr(lines[3], 0);
    if (text.hasBinary)
      expected -= static_cast<int64_t>(text.binary.size() + korva::kBinaryMarker.size());
    lines[3].clear();
    int64_t size = 0;
    for (const std::string& line : lines) size += static_cast<int64_t>(line.size()) + 2;
    if (size != expected) {
      linkState = korva::kLinkFailed;
      return {std::string(korva::kWrongLengthAnswer)};
    }
  }
  // The data lines as the exchange would take them from the answer text.
  return {lines.begin() + 10, lines.end()};
}

void Check(std::string_view received, bool webServer) {
  korva::CheckedAnswer answer = korva::CheckAnswer(std::string(received), webServer, "123", "7");
  if (answer.linkState != korva::kLinkValid && !answer.error) std::abort();
  if (answer.binary.size() > received.size()) std::abort();
  std::vector<std::string> lines = answer.lines.Texts();

  int referenceState = 0;
  std::vector<std::string> reference = ReferenceDataLines(received, webServer, referenceState);
  if (referenceState != answer.linkState) std::abort();
  if (lines != reference) std::abort();

  // The text is read a block at a time; small blocks put every marker and
  // break near a block's edge.
  korva::plain::Text plain = korva::plain::ReadText(received, webServer);
  if (answer.linkState == korva::kLinkValid && answer.binary != plain.binary) std::abort();
  for (size_t block : {1, 5, 17}) {
    korva::AnswerText text(received, webServer, block);
    std::vector<std::string> got;
    size_t pos = 0;
    for (std::string_view line; text.NextLine(pos, line);) got.emplace_back(line);
    std::optional<std::string> binary = text.BinaryPart();
    if (got != plain.lines || binary.has_value() != plain.hasBinary ||
        binary.value_or("") != plain.binary)
      std::abort();
  }

  korva::ResultList list = korva::ResultList::FromLines(lines);
  korva::SplitLinesAtHash(list, 1);
  korva::CutPostingLines(list);
  korva::TDbRecord record;
  korva::ResultList write = korva::ResultList::FromLines(lines);
  korva::ApplyWriteRecordAnswer(record, write);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view received(reinterpret_cast<const char*>(data), size);
  Check(received, false);
  Check(received, true);
  return 0;
}
