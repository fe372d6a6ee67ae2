/*
 * Turns requests into wire bytes and wire bytes back into answer lines. It frames requests in TCP
 * or HTTP form, builds the abort request, checks answers, and stores answer lines in ResultList as
 * spans over one buffer. On the client path, CheckAnswer takes over the received bytes as a
 * ResultList's buffer, matches the header against the request, and appends data lines as views
 * while recounting the server's length. BuildAnswer and HttpAnswer produce the server side, with a
 * length line that CheckAnswer's count accepts. ReserveAnnouncedAnswer reads the length line of a
 * partly received answer to size the buffer once.
 */
#include "link/wire.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "link/answer_text.h"
#include "platform/text.h"

namespace korva {

namespace {

void AppendLine(std::string& out, std::string_view line, std::string_view end) {
  out.append(line);
  out.append(end);
}

}  // namespace

int PortNumber(std::string_view port) {
  // A port that ParseDecimal gives no value for falls back to 6666.
  return ParseDecimal(port).value_or(kDefaultPort);
}

std::string FormatRequestHeader(const RequestHeader& header, std::string_view language) {
  std::string out;
  // The extra 9 bytes are the seven LF line ends plus the two closing LFs.
  out.reserve(header.workstationCode.size() + header.commandCode.size() + header.clientId.size() +
              header.sequenceNumber.size() + header.password.size() + header.user.size() +
              language.size() + 9);
  AppendLine(out, header.workstationCode, "\n");
  AppendLine(out, header.commandCode, "\n");
  AppendLine(out, header.clientId, "\n");
  AppendLine(out, header.sequenceNumber, "\n");
  AppendLine(out, header.password, "\n");
  AppendLine(out, header.user, "\n");
  AppendLine(out, language, "\n");
  out.append("\n\n");
  return out;
}

std::string TcpPacket(std::string_view commandCode, std::string_view body) {
  // Example: command "K" with a 10-byte body gives 1+1+10 = 12, so the packet starts "12\nK\n" and
  // the body follows.
  size_t contentSize = commandCode.size() + 1 + body.size();
  std::string out = std::to_string(contentSize);
  out.reserve(out.size() + 1 + contentSize);
  out.push_back('\n');
  AppendLine(out, commandCode, "\n");
  out.append(body);
  return out;
}

std::string HttpPacket(std::string_view commandCode, std::string_view body,
                       std::string_view gatewayPath, std::string_view host, std::string_view port) {
  std::string content;
  // The 3 bytes are the LF after the command code and the CR LF after the body.
  content.reserve(commandCode.size() + body.size() + 3 + kEndMarker.size());
  AppendLine(content, commandCode, "\n");
  AppendLine(content, body, "\r\n");
  content.append(kEndMarker);

  std::string out;
  out.reserve(content.size() + gatewayPath.size() + host.size() + port.size() + 120);
  out.append("POST ").append(gatewayPath).append(" HTTP/1.1\r\n");
  out.append("User-Agent: Telmo/Korva64\r\n");
  out.append("Host: ").append(host).append(":").append(port).append("\r\n");
  out.append("Accept: *.*\r\n");
  // Content-length counts only the bytes after the blank line, that is, the code, the body and the
  // end marker.
  out.append("Content-length: ").append(std::to_string(content.size())).append("\r\n");
  out.append("\r\n");
  out.append(content);
  return out;
}

std::string StopRequest(const RequestHeader& header, bool repeatedClick) {
  RequestHeader stop = header;
  stop.commandCode = "4";
  std::string content;
  AppendLine(content, header.commandCode, "\n");
  content.append(FormatRequestHeader(stop));
  content.append(repeatedClick ? "\n1" : "\n0");
  // Framed like TcpPacket: the decimal length counts everything after its own LF, which is the
  // aborted command's line, the nine header lines and the "\n0" or "\n1" flag.
  return std::to_string(content.size()) + "\n" + content;
}

namespace {

// Where the lines begin once the gateway's wrapping is stripped: after the
// first start-marker line, else after a line 0 that is exactly "HTTP/1.0".
size_t HttpBodyStart(AnswerText& text) {
  // With neither a start marker nor an exact "HTTP/1.0" first line, this stays 0 and the whole
  // text is read as the answer.
  size_t pos = 0;
  size_t afterStatus = 0;
  std::string_view line;
  for (bool first = true; text.NextLine(pos, line); first = false) {
    // The marker is matched ignoring ASCII case, and the first match wins over any status line.
    if (EqualsIgnoringAsciiCase(line, kStartMarker)) return pos;
    // Only a bare "HTTP/1.0" counts, as HttpAnswer writes for an empty status code; a status line
    // with a code needs the marker.
    if (first && line == "HTTP/1.0") afterStatus = pos;
  }
  return afterStatus;
}

CheckedAnswer Rejected(std::string_view code, bool headerMismatch) {
  CheckedAnswer answer;
  answer.linkState = kLinkFailed;
  answer.lines.Append(code);
  // A rejection sets both error and badAnswer; headerMismatch is set only when the echoed numbers
  // are wrong.
  answer.error = answer.badAnswer = true;
  answer.headerMismatch = headerMismatch;
  return answer;
}

}  // namespace

CheckedAnswer CheckAnswer(std::string received, bool webServer, std::string_view clientId,
                          std::string_view sequenceNumber) {
  // Answers run to megabytes: the received buffer becomes the lines'
  // buffer, the header is read in place, and the data lines are cut and
  // counted in one pass.
  size_t expectedLines = ResultList::ExpectedLineCount(received.size());
  ResultList lines = ResultList::OverBuffer(std::move(received), expectedLines);
  AnswerText text(lines.Buffer(), webServer);
  size_t pos = webServer ? HttpBodyStart(text) : 0;
  std::string_view header[kAnswerHeaderLines];
  size_t count = 0;
  while (count < kAnswerHeaderLines && text.NextLine(pos, header[count])) ++count;

  // More than nine lines, and the request's own numbers echoed.
  if (count != kAnswerHeaderLines || header[2] != sequenceNumber || header[1] != clientId)
    return Rejected(kWrongHeaderAnswer, true);

  // The length the server counted: every line ended by CR LF, line 3 (the
  // length line itself) empty.
  int64_t length = 0;
  // Example: header lines "K", "7", "1", the length line and six empty lines, plus one data line
  // "abc", count 3+3+3+2+2*6+5 = 28. This matches what LayOutAnswer writes for the same lines.
  for (size_t i = 0; i < kAnswerHeaderLines; ++i)
    length += static_cast<int64_t>(i == 3 ? 0 : header[i].size()) + 2;
  for (std::string_view line; text.NextLine(pos, line);) {
    length += static_cast<int64_t>(line.size()) + 2;
    lines.AppendFromBuffer(line);
  }
  std::optional<std::string> binary = text.BinaryPart();
  // An empty length line skips the check, so any length is accepted.
  if (!header[3].empty()) {
    // A length line that is no number reads as 0 and is rejected, since the header alone counts at
    // least 20.
    int64_t expected = ParseDecimalOr(header[3], 0);
    // The binary bytes and their marker are in the server's count but not among the lines, so they
    // come off the expected value.
    if (binary)
      expected -= static_cast<int64_t>(binary->size()) + static_cast<int64_t>(kBinaryMarker.size());
    if (length != expected) return Rejected(kWrongLengthAnswer, false);
  }
  CheckedAnswer answer;
  answer.linkState = kLinkValid;
  answer.lines = std::move(lines);
  if (binary) answer.binary = std::move(*binary);
  return answer;
}

ResultList ResultList::FromText(std::string text) {
  size_t expectedLines = ExpectedLineCount(text.size());
  ResultList list = OverBuffer(std::move(text), expectedLines);
  std::string_view all = list.buffer_;
  size_t pos = 0;
  // The lines are views into the moved-in text, so nothing is copied after the buffer is taken.
  for (std::string_view line; NextLine(all, pos, line);) list.AppendFromBuffer(line);
  return list;
}

ResultList ResultList::OverBuffer(std::string text, size_t expectedLines) {
  ResultList list;
  list.buffer_ = std::move(text);
  list.spans_.reserve(expectedLines);
  return list;
}

ResultList ResultList::FromLines(const std::vector<std::string>& lines) {
  ResultList list;
  size_t total = 0;
  for (const std::string& line : lines) total += line.size();
  // All bytes are reserved at once, so the Append calls below never regrow the buffer.
  list.buffer_.reserve(total);
  list.spans_.reserve(lines.size());
  for (const std::string& line : lines) list.Append(line);
  return list;
}

void ResultList::Append(std::string_view text, int32_t value) {
  // The span holds an offset, not a pointer, so a reallocation by the append stays harmless.
  spans_.push_back(MakeSpan(buffer_.size(), text.size(), value));
  buffer_.append(text);
}

ResultList::Span ResultList::MakeSpan(size_t offset, size_t size, int32_t value) {
  // A line of 4 GB or more throws rather than having its size truncated.
  if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("answer line over 4 GB");
  return {offset, static_cast<uint32_t>(size), value};
}

void ResultList::SetText(size_t i, std::string_view text) {
  Span& span = spans_[i];
  auto own = reinterpret_cast<uintptr_t>(buffer_.data() + span.offset);
  auto from = reinterpret_cast<uintptr_t>(text.data());
  // Example: a line spanning offset 100 with size 10, given a view of its own bytes 103 to 107,
  // becomes offset 103 with size 5, and nothing is copied.
  if (from >= own && from + text.size() <= own + span.size) {
    span = MakeSpan(span.offset + (from - own), text.size(), span.value);
    return;
  }
  // The text may lie elsewhere in the buffer, which append can move.
  std::string copy(text);
  // The old bytes stay in the buffer unreferenced; the buffer only grows until Clear.
  span = MakeSpan(buffer_.size(), copy.size(), span.value);
  buffer_.append(copy);
}

void ResultList::Erase(size_t i) {
  // Only the record goes; the line's bytes stay in the buffer.
  spans_.erase(spans_.begin() + static_cast<ptrdiff_t>(i));
}

void ResultList::resize(size_t count) {
  if (count <= spans_.size()) {
    // Shrinking drops records only. Growing appends empty lines, each at the buffer's current end.
    spans_.resize(count);
    return;
  }
  while (spans_.size() < count) Append({});
}

void ResultList::Clear() {
  buffer_.clear();
  spans_.clear();
}

std::vector<std::string> ResultList::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(spans_.size());
  for (const Span& span : spans_)
    texts.emplace_back(buffer_, static_cast<size_t>(span.offset), span.size);
  return texts;
}

std::vector<std::string> AnswerHeader(std::string_view commandCode, std::string_view clientId,
                                      std::string_view sequenceNumber) {
  std::vector<std::string> header(kAnswerHeaderLines);
  header[0] = commandCode;
  header[1] = clientId;
  header[2] = sequenceNumber;
  return header;
}

void ReserveAnnouncedAnswer(std::string& received, bool webServer) {
  // The header's lines are short: only their room is looked through,
  // however much has come.
  const std::string_view head(received.data(), std::min<size_t>(received.size(), 1024));
  size_t start = 0;
  size_t trailer = 0;
  if (webServer) {
    // Through the gateway the answer follows the start marker's line, and
    // the end marker follows the answer.
    std::string_view line;
    do {
      // Without a start marker within the first 1024 bytes, nothing is reserved.
      if (!NextLine(head, start, line)) return;
    } while (!EqualsIgnoringAsciiCase(line, kStartMarker));
    trailer = kEndMarker.size();
  }
  const size_t answerStart = start;
  // Line 3 (from 0) is the length.
  for (int line = 0; line < 3; ++line) {
    const size_t end = head.find('\n', start);
    // Fewer than four complete lines so far, and nothing is reserved yet.
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
  const size_t end = head.find('\n', start);
  if (end == std::string_view::npos) return;
  std::string_view digits = head.substr(start, end - start);
  if (digits.ends_with('\r')) digits.remove_suffix(1);
  const std::optional<int64_t> length = ParseDecimal64(digits);
  // An unparseable, zero, negative or oversized length leaves the buffer to grow as bytes arrive.
  if (!length || *length <= 0 || static_cast<uint64_t>(*length) > kLargestReservedAnswer) return;
  // The count leaves out the length line's own digits.
  const size_t announced = answerStart + static_cast<size_t>(*length) + digits.size() + trailer;
  // reserve is called only to grow the buffer, never to shrink it.
  if (announced > received.capacity()) received.reserve(announced);
}

namespace {

std::string LayOutAnswer(std::vector<std::string> header, const std::vector<std::string>& dataLines,
                         std::span<const std::string_view> laidOut,
                         std::optional<std::string_view> binary) {
  // A shorter header is padded to ten lines; a longer one is kept and counted in full.
  header.resize(std::max<size_t>(header.size(), kAnswerHeaderLines));
  // The length line is cleared before counting so that it counts as empty, matching CheckAnswer.
  header[3].clear();
  size_t textSize = 0;
  for (const std::string& line : header) textSize += line.size() + 2;
  for (const std::string& line : dataLines) textSize += line.size() + 2;
  for (std::string_view block : laidOut) textSize += block.size();
  size_t length = textSize + (binary ? binary->size() + kBinaryMarker.size() : 0);
  header[3] = std::to_string(length);

  std::string out;
  // The reservation is exact: the counted text, the length line's digits, and any binary part with
  // its marker.
  out.reserve(textSize + header[3].size() + (binary ? binary->size() + kBinaryMarker.size() : 0));
  for (const std::string& line : header) AppendLine(out, line, "\r\n");
  for (const std::string& line : dataLines) AppendLine(out, line, "\r\n");
  for (std::string_view block : laidOut) out.append(block);
  if (binary) out.append(kBinaryMarker).append(*binary);
  return out;
}

}  // namespace

std::string BuildAnswer(std::vector<std::string> header, const std::vector<std::string>& dataLines,
                        std::optional<std::string_view> binary) {
  return LayOutAnswer(std::move(header), dataLines, {}, binary);
}

std::string BuildAnswer(std::vector<std::string> header, const std::vector<std::string>& dataLines,
                        std::span<const std::string_view> laidOut) {
  return LayOutAnswer(std::move(header), dataLines, laidOut, std::nullopt);
}

std::string HttpAnswer(std::string_view tcpAnswer, std::string_view statusCode) {
  // CheckAnswer recognises only the bare "HTTP/1.0" status line without the start marker.
  std::string out = statusCode.empty() ? "HTTP/1.0" : "HTTP/1.0 " + std::string(statusCode);
  out.append("\r\nContent-Type: text/plain\r\n\r\n");
  out.append(kStartMarker).append("\r\n");
  out.append(tcpAnswer);
  out.append(kEndMarker);
  return out;
}

}  // namespace korva
