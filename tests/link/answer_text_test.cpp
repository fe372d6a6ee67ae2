// The one-pass reading of an answer's text against the plain reading:
// cut at the first marker, then split. Small search blocks make markers,
// breaks and CR LF pairs fall on every side of a block's edge.
#include "link/answer_text.h"

#include <gtest/gtest.h>

#include "link/wire.h"
#include "support/plain_answer_reading.h"

namespace korva {
namespace {

// Reads the way a caller does: NextLine advances pos until it fails, then BinaryPart is read. A
// missing binary part becomes hasBinary false with empty bytes, so the result compares directly
// with plain::ReadText.
plain::Text OnePassReading(std::string_view received, bool webServer, size_t block) {
  plain::Text reading;
  AnswerText text(received, webServer, block);
  size_t pos = 0;
  for (std::string_view line; text.NextLine(pos, line);) reading.lines.emplace_back(line);
  std::optional<std::string> binary = text.BinaryPart();
  reading.hasBinary = binary.has_value();
  reading.binary = binary.value_or("");
  return reading;
}

TEST(AnswerText, ReadsAsTheTextCutAtItsFirstMarker) {
  const std::string bin(kBinaryMarker);
  const std::string end(kEndMarker);
  // The cases put a binary marker right after a lone CR, use two markers, place the end marker
  // before the binary one, and end with a truncated marker, which does not count as a marker.
  const std::string cases[] = {
      "",
      "one line",
      "a\r\nb\rc\nd\r\n",
      "a\r" + bin + std::string("\n\0\1", 3),
      "head\r\n" + bin,
      bin + "only binary",
      "x\r\n" + bin + "bytes" + bin + "more" + end,
      "x\r\n" + end + "tail\r\n" + bin + "bytes",
      "KORVA_BINARY_DAT\r\nKORVA_END\r\nKKK\r\n" + bin.substr(0, 10),
      "line\r\n" + std::string(40, 'K') + "\r\n" + end + "\r\n",
      std::string(37, 'z') + "\r" + std::string(5, '\n') + bin + "\r\n",
  };
  for (const std::string& received : cases) {
    for (bool web : {false, true}) {
      plain::Text expected = plain::ReadText(received, web);
      // Block sizes from 1 up to the production kSearchBlock move every marker, break and CR LF
      // pair across a block edge in some run.
      for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{16}, size_t{17},
                           size_t{18}, size_t{64}, AnswerText::kSearchBlock}) {
        plain::Text onePass = OnePassReading(received, web, block);
        std::string where = "web " + std::to_string(web) + ", block " + std::to_string(block) +
                            ": " + received;
        EXPECT_EQ(onePass.lines, expected.lines) << where;
        EXPECT_EQ(onePass.hasBinary, expected.hasBinary) << where;
        EXPECT_EQ(onePass.binary, expected.binary) << where;
      }
    }
  }
}

// Each line spans several 8-byte blocks. The marker still cuts the "b" line even though it has no
// line break before it.
TEST(AnswerText, LinesLongerThanABlock) {
  std::string received = std::string(100, 'a') + "\r\n" + std::string(50, 'b') +
                         std::string(kBinaryMarker) + "data";
  plain::Text onePass = OnePassReading(received, false, 8);
  EXPECT_EQ(onePass.lines, (std::vector<std::string>{std::string(100, 'a'), std::string(50, 'b')}));
  EXPECT_EQ(onePass.binary, "data");
}

}  // namespace
}  // namespace korva
