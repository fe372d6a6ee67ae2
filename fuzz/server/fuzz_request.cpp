// The server's request parsing: packet assembly from arbitrary pieces, the
// content's header and parameters, and the search expression a "K" request
// carries. Whatever arrives, the parsers must answer without reading outside
// their input or running away.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/request.h"
#include "server/search.h"

namespace {

std::vector<int32_t> Lookup(std::string_view term, bool truncated) {
  // A few MFNs that depend on the term, so the set operations have work.
  std::vector<int32_t> out;
  for (int32_t i = 1; i <= static_cast<int32_t>(term.size() % 5) + (truncated ? 2 : 0); ++i)
    out.push_back(i * 3 + static_cast<int32_t>(term.size() % 3));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  // The first byte decides how the bytes are cut into pieces.
  size_t piece = 1 + static_cast<unsigned char>(input[0]) % 64;
  input.remove_prefix(1);

  korva::server::RequestReader reader(1 << 16);
  for (size_t pos = 0; pos < input.size(); pos += piece) reader.Feed(input.substr(pos, piece));
  reader.Finish();

  std::string_view content = reader.CurrentState() == korva::server::RequestReader::State::kComplete
                                 ? std::string_view(reader.Content())
                                 : input;
  if (auto request = korva::server::ParseRequestContent(content)) {
    korva::server::EvaluateSearch(request->Param(1), Lookup);
  }
  korva::server::EvaluateSearch(input, Lookup);
  return 0;
}
