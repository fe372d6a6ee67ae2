/*
 * Parses an HTTP POST incrementally into a request's content. Feed appends bytes, waits for the
 * blank line that ends the headers, checks the method and Content-Length, then waits until the
 * whole body has arrived. The body, with its trailing marker and CR LF removed, becomes content_.
 * Any failure goes through Fail, which records a state and status; later Feed calls return that
 * state without reading more. HttpGatewayAnswer and HttpRefusal build the replies.
 */
#include "server/http_gateway.h"

#include <cctype>

#include "link/wire.h"

namespace korva::server {

namespace {

constexpr std::string_view kEndMarker = "KORVA_END_REQUEST";
// The most bytes buffered before the end of the headers must have appeared.
constexpr size_t kMaxHeaderBytes = 16384;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

HttpRequestReader::State HttpRequestReader::Fail(State state, std::string refusal) {
  state_ = state;
  refusal_ = std::move(refusal);
  // The buffered bytes are released because a failed reader never parses again.
  buffer_.clear();
  return state_;
}

HttpRequestReader::State HttpRequestReader::Feed(std::string_view bytes) {
  if (state_ != State::kNeedMore) return state_;
  buffer_.append(bytes);
  if (!haveHeaders_) {
    // CR LF CR LF is searched first, and a bare LF LF only when it is absent; skip is the
    // separator's length.
    size_t end = buffer_.find("\r\n\r\n");
    size_t skip = 4;
    if (end == std::string::npos) {
      end = buffer_.find("\n\n");
      skip = 2;
    }
    if (end == std::string::npos) {
      if (buffer_.size() > kMaxHeaderBytes) return Fail(State::kMalformed, "400 Bad Request");
      return state_;
    }
    std::string_view head(buffer_.data(), end);
    if (!StartsWithNoCase(head, "POST ")) return Fail(State::kMalformed, "405 Method Not Allowed");
    bool haveLength = false;
    size_t pos = 0;
    // Every head line is scanned, including the request line, so a later Content-Length overrides
    // an earlier one.
    while (pos < head.size()) {
      size_t eol = head.find('\n', pos);
      if (eol == std::string_view::npos) eol = head.size();
      std::string_view line = head.substr(pos, eol - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (StartsWithNoCase(line, "Content-length:")) {
        // 15 is the length of "Content-length:". Only leading spaces are skipped, and the value
        // must be 1 to 12 digits.
        std::string_view value = line.substr(15);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (value.empty() || value.size() > 12) return Fail(State::kMalformed, "400 Bad Request");
        size_t length = 0;
        for (char c : value) {
          if (c < '0' || c > '9') return Fail(State::kMalformed, "400 Bad Request");
          length = length * 10 + static_cast<size_t>(c - '0');
        }
        bodyLength_ = length;
        haveLength = true;
      }
      pos = eol + 1;
    }
    if (!haveLength) return Fail(State::kMalformed, "411 Length Required");
    if (bodyLength_ > maxBytes_) return Fail(State::kTooLarge, "413 Payload Too Large");
    haveHeaders_ = true;
    bodyStart_ = end + skip;
  }
  // haveHeaders_ keeps the headers from being parsed again on later calls. Bytes beyond the
  // declared length are ignored.
  if (buffer_.size() - bodyStart_ < bodyLength_) return state_;
  std::string_view body(buffer_.data() + bodyStart_, bodyLength_);
  // The end marker closes the body; the line break before it is the sender's.
  if (body.size() >= kEndMarker.size() &&
      body.substr(body.size() - kEndMarker.size()) == kEndMarker)
    body.remove_suffix(kEndMarker.size());
  // For example, "X\r\nKORVA_END_REQUEST" becomes "X\r\n" and then "X". Without the marker, only a
  // trailing CR LF is removed.
  if (body.size() >= 2 && body.substr(body.size() - 2) == "\r\n") body.remove_suffix(2);
  content_ = std::string(body);
  buffer_.clear();
  state_ = State::kComplete;
  return state_;
}

std::string HttpGatewayAnswer(std::string_view tcpAnswer) {
  return HttpAnswer(tcpAnswer);
}

std::string HttpRefusal(std::string_view status) {
  // The refusal has a status line and a content type but an empty body.
  return "HTTP/1.0 " + std::string(status) + "\r\nContent-Type: text/plain\r\n\r\n";
}

}  // namespace korva::server
