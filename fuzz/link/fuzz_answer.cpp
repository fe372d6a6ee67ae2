// Arbitrary bytes as a server answer, in TCP and in gateway form: the answer
// checks and the data lines must cope with anything without reading out of
// bounds, and what they accept must be consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/wire.h"

namespace {

void Check(std::string_view received, bool webServer) {
  korva::CheckedAnswer answer = korva::CheckAnswer(received, webServer, "123", "7");
  if (answer.linkState == 1 && answer.lineCount < 10) std::abort();
  if (answer.linkState != 1 && !answer.error) std::abort();
  if (answer.binary.size() > received.size()) std::abort();
  std::vector<std::string> lines =
      korva::AnswerDataLines(answer.answerText, answer.linkState, webServer);
  korva::ResultList list = korva::ToResultList(lines);
  korva::SplitLinesAtHash(list, 1);
  korva::TDbRecord record;
  korva::ResultList write = korva::ToResultList(std::move(lines));
  korva::ApplyWriteRecordAnswer(record, write);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view received(reinterpret_cast<const char*>(data), size);
  Check(received, false);
  Check(received, true);
  return 0;
}
