// The wire layout of the server protocol, without sockets: how a request is
// framed (plain TCP or HTTP POST through the gateway), the nine-line request
// header, the abort request, and how a received answer is split, checked and
// reduced to its data lines. The client link and korva-server both build on
// it; nothing here touches Qt or the network.
//
// Every text is a byte string. The wire is byte-transparent: no character set
// is converted here, and lengths are byte counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/line_breaks.h"
#include "link/return_codes.h"
#include "platform/text.h"

namespace korva {

inline constexpr std::string_view kStartMarker = "KORVA_START_REQUEST";
inline constexpr std::string_view kEndMarker = "KORVA_END_REQUEST";
inline constexpr std::string_view kBinaryMarker = "KORVA_BINARY_DATA";
inline constexpr std::string_view kDefaultGatewayPath = "/cgi-bin/wwwkorva.exe";
inline constexpr int kDefaultPort = 6666;
inline constexpr int kAnswerHeaderLines = 10;

// The lines of an answer as a command hands them to its caller: one text
// buffer and, for each line, where it lies in the buffer and the integer the
// command attached to it (0 unless the command split a number off). Reading
// an answer of any size costs one buffer and one small record per line.
//
// A line is seen as a view into the list's own buffer: the view is valid
// until the list is changed, assigned or destroyed. Copies of a list are
// independent (lines are kept as offsets, not pointers).
class ResultList {
 public:
  struct Line {
    std::string_view text;
    int32_t value = 0;
  };

  class Iterator {
   public:
    using value_type = Line;
    using difference_type = std::ptrdiff_t;
    Iterator(const ResultList* list, size_t index) : list_(list), index_(index) {}
    Line operator*() const { return (*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const ResultList* list_;
    size_t index_;
  };

  ResultList() = default;
  ResultList(std::initializer_list<Line> lines) {
    for (const Line& line : lines) Append(line.text, line.value);
  }
  // The lines of `text` (CR LF, CR or LF end a line; a final break adds no
  // empty line). The text becomes the list's buffer.
  static ResultList FromText(std::string text);
  static ResultList FromLines(const std::vector<std::string>& lines);
  // For a reader that cuts the lines itself: the list takes `text` as its
  // buffer, with no lines yet; AppendFromBuffer adds a line that is a view
  // into Buffer(). Room for `expectedLines` line records is made at once.
  static ResultList OverBuffer(std::string text, size_t expectedLines);
  // A guess of the lines in a text of `bytes` bytes, on the high side for
  // answers, that saves most regrowth of the line records without a pass
  // of its own over the text.
  static size_t ExpectedLineCount(size_t bytes) { return bytes / 32 + 1; }
  std::string_view Buffer() const { return buffer_; }
  void AppendFromBuffer(std::string_view line) {
    spans_.push_back(MakeSpan(static_cast<size_t>(line.data() - buffer_.data()), line.size(), 0));
  }

  size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }
  // Index must be below size().
  Line operator[](size_t i) const {
    const Span& span = spans_[i];
    return {std::string_view(buffer_).substr(static_cast<size_t>(span.offset), span.size),
            span.value};
  }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, spans_.size()}; }

  void Append(std::string_view text, int32_t value = 0);
  void push_back(const Line& line) { Append(line.text, line.value); }
  // Line i takes `text`: a part of its own current text is kept in place,
  // anything else is added to the buffer.
  void SetText(size_t i, std::string_view text);
  void SetValue(size_t i, int32_t value) { spans_[i].value = value; }
  void Erase(size_t i);
  void Clear();
  void clear() { Clear(); }
  // Keeps the first `count` lines; a longer list gets empty lines.
  void resize(size_t count);
  std::vector<std::string> Texts() const;

 private:
  // Sixteen bytes a line: on a large answer the line records are written
  // at about a third of the text's size, and that traffic is what reading
  // it costs beyond the scan. A line is under 4 GB.
  struct Span {
    uint64_t offset;
    uint32_t size;
    int32_t value;
  };
  static Span MakeSpan(size_t offset, size_t size, int32_t value);
  std::string buffer_;
  std::vector<Span> spans_;
};
using ResultLine = ResultList::Line;

// The values every request header carries.
struct RequestHeader {
  std::string workstationCode;
  std::string commandCode;
  std::string clientId;
  std::string sequenceNumber;
  std::string password;
  std::string user;
};

// The nine header lines, each ended by LF: workstation code, command code,
// client id, sequence number, password, user, the language and two empty
// lines. The language ("en") asks korva-server for its documents in that
// language (empty: the server's default); it travels in the first spare
// line, which servers that know nothing of it ignore.
std::string FormatRequestHeader(const RequestHeader& header, std::string_view language = {});

// The port a text names: its decimal value, 6666 when it is no number.
int PortNumber(std::string_view port);

// Requests go in HTTP form with the gateway flag, and also to port "80"
// (the gateway's usual home) even without it.
inline bool UsesHttpForm(bool webServer, std::string_view port) {
  return webServer || port == "80";
}

// TCP form: decimal length of the content, LF, content; the content is the
// command code, LF and the request body.
std::string TcpPacket(std::string_view commandCode, std::string_view body);

// HTTP form: a POST to the gateway whose content is command code, LF, body,
// CR LF and the end marker.
std::string HttpPacket(std::string_view commandCode, std::string_view body,
                       std::string_view gatewayPath, std::string_view host, std::string_view port);

// The abort request, always in TCP form. Its header names command "4"; the
// command code in front is the one of the request being aborted. A second
// or later click of the same request asks the server to stop harder ("1").
std::string StopRequest(const RequestHeader& header, bool repeatedClick);

// A received answer, split and checked against the request it answers.
struct CheckedAnswer {
  int linkState = kLinkFailed;  // kLinkValid, or kLinkFailed when rejected
  // A valid answer's data lines: its lines after the gateway's wrapping and
  // the ten header lines, over the received buffer. A rejected answer has
  // one line, the rejection's code ("-2222", "-1112").
  ResultList lines;
  std::string binary;           // the bytes after the binary marker
  bool error = false;           // the exchange failed
  bool badAnswer = false;       // ... because the answer was broken (retried)
  bool headerMismatch = false;  // ... because it answered another request
};

// Splits the received bytes at the binary marker, strips the HTTP wrapping
// (webServer), checks the echoed client id and sequence number and the
// length line (when it is not empty), and cuts the data lines. Never reads
// outside `received`; any input gives a result. The text is read once
// after the header: the length is counted while the lines are cut, and the
// received buffer becomes the lines' buffer, so nothing is copied: pass it
// with std::move where it is not needed afterwards.
CheckedAnswer CheckAnswer(std::string received, bool webServer, std::string_view clientId,
                          std::string_view sequenceNumber);

// Makes room in `received` for the whole of an answer once its first four
// lines have come (through the gateway, `webServer`: the four after the
// start marker): the fourth announces the answer's length, and a list of
// megabytes then lands in one buffer instead of one that doubles as it
// fills (each time a copy of all that came before, into fresh pages).
// Does nothing before then, when the line is no length, or when the length
// is past kLargestReservedAnswer (the buffer then grows as it always did).
inline constexpr size_t kLargestReservedAnswer = size_t{256} << 20;
void ReserveAnnouncedAnswer(std::string& received, bool webServer = false);

// For servers and test servers: an answer in TCP form whose length line
// (header line 3) is what CheckAnswer expects. header holds the ten header
// lines; line 3 is overwritten. With a binary part the marker and the bytes
// follow the text.
std::string BuildAnswer(std::vector<std::string> header, const std::vector<std::string>& dataLines,
                        std::optional<std::string_view> binary = std::nullopt);
// The same with text after the data lines that is laid out already: lines
// each ended by CR LF, none holding another break, copied as they stand.
std::string BuildAnswer(std::vector<std::string> header, const std::vector<std::string>& dataLines,
                        std::span<const std::string_view> laidOut);

// The TCP answer wrapped as the HTTP gateway sends it: a status line (just
// "HTTP/1.0" when statusCode is empty, else "HTTP/1.0 " + statusCode), a
// content type, an empty line, the start marker, the answer, the end marker.
std::string HttpAnswer(std::string_view tcpAnswer, std::string_view statusCode = "200 OK");

// The ten header lines of an answer to (command code, client id, sequence
// number); lines 4-9 are empty.
std::vector<std::string> AnswerHeader(std::string_view commandCode, std::string_view clientId,
                                      std::string_view sequenceNumber);

}  // namespace korva
