// The HTTP gateway: the same requests arriving as an HTTP POST whose body is
// the packet's content followed by CR LF and "KORVA_END_REQUEST"; the
// answer goes back after a status line and headers, between
// "KORVA_START_REQUEST" and "KORVA_END_REQUEST". Any path is accepted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "server/request.h"

namespace korva::server {

class HttpRequestReader : public PacketReader {
 public:
  explicit HttpRequestReader(size_t maxBytes = kDefaultMaxRequestBytes) : PacketReader(maxBytes) {}

  State Feed(std::string_view bytes) override;
  // "405 Method Not Allowed" and the like for a refused request; a request
  // cut short is a bad one.
  const std::string& Refusal() const { return refusal_; }

 private:
  State Fail(State state, std::string refusal);

  std::string buffer_;
  bool haveHeaders_ = false;
  size_t bodyStart_ = 0;
  size_t bodyLength_ = 0;
  std::string refusal_ = "400 Bad Request";
};

// The gateway's answer around a TCP answer.
std::string HttpGatewayAnswer(std::string_view tcpAnswer);
// The answer to a refused request.
std::string HttpRefusal(std::string_view status);

}  // namespace korva::server
