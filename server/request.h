// The request as the server reads it off a connection. Parsing has no I/O:
// the connection hands bytes to a RequestReader until it reports a complete
// packet, then ParseRequestContent turns the content into a Request.
//
// Packet: decimal byte count, LF, content. Content: the command code line,
// the nine header lines (workstation code, command code, client id, sequence
// number, password, user, three spare lines), then the command's parameter
// lines. Lines end with LF; a retried request ends them with CR LF, so a CR
// before the LF is dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::server {

// Requests larger than this are refused before their content is read.
inline constexpr size_t kDefaultMaxRequestBytes = 64u * 1024u * 1024u;

struct Request {
  std::string command;          // the command code of the content's first line
  std::string workstationCode;  // header line 0
  std::string headerCommand;    // header line 1: the command, or "4" for an abort
  std::string clientId;         // header line 2
  std::string sequenceNumber;   // header line 3
  std::string password;         // header line 4
  std::string user;             // header line 5
  std::string language;         // header line 6: the documents' language, lower case, or empty
  bool retry = false;           // header line 8 is "1" on a repeated request
  std::vector<std::string> params;

  // Parameter i, or an empty text when the request has fewer.
  const std::string& Param(size_t i) const;
};

// Splits and checks a packet's content. std::nullopt when the content lacks
// the command line or any of the nine header lines, or the command line is
// not one character long.
std::optional<Request> ParseRequestContent(std::string_view content);

// What the TCP reader and the HTTP gateway's reader share: bytes go in
// through Feed until the reader holds a whole request or gives up on it.
class PacketReader {
 public:
  enum class State { kNeedMore, kComplete, kMalformed, kTooLarge };

  virtual ~PacketReader() = default;
  // Adds bytes; returns the state after them. Bytes after a complete request
  // are ignored. Once malformed or too large, the reader stays so.
  virtual State Feed(std::string_view bytes) = 0;
  // The connection ended: a request shorter than announced is malformed.
  State Finish();

  State CurrentState() const { return state_; }
  // The packet's content (command code, header lines, parameters) once the
  // state is kComplete.
  const std::string& Content() const { return content_; }

 protected:
  explicit PacketReader(size_t maxBytes) : maxBytes_(maxBytes) {}

  size_t maxBytes_;
  State state_ = State::kNeedMore;
  std::string content_;
};

// Collects a length-prefixed packet from bytes arriving in pieces.
class RequestReader : public PacketReader {
 public:
  explicit RequestReader(size_t maxBytes = kDefaultMaxRequestBytes) : PacketReader(maxBytes) {}

  State Feed(std::string_view bytes) override;

 private:
  bool haveLength_ = false;
  std::string lengthDigits_;
  size_t expected_ = 0;
};

}  // namespace korva::server
