// QuickConnection: the first two milliseconds of an exchange, on a socket of
// the system's own, without Qt's socket machinery.
//
// Most answers of a server on the same machine or network are there before
// a QTcpSocket has finished setting itself up: a socket engine, its
// notifiers registered with the event dispatcher and removed again, the
// address parsed, the wait's bookkeeping. Here the connection is made, the
// request sent and the answer read with plain non-blocking calls for a short
// while. What comes of it:
//   - kAnswered: the server answered and closed (or the answer is complete);
//     the bytes are in the buffer and the socket is closed.
//   - kConnected: the connection stands but the answer is still to come; the
//     caller takes the descriptor (TakeDescriptor) into a QTcpSocket, sends
//     the rest of the request (Unsent) and waits in the event loop.
//   - kNoConnection: the host is not a numeric address, or the connection
//     failed; kConnectingTooLong: it was still being made when the time was
//     up (the server is far). Either way nothing is left open and the caller
//     connects through Qt as if this had not been tried, so every error is
//     reported the one way it always was.
// Where the system's socket calls are not the POSIX ones, every run ends in
// kNoConnection and the exchange is Qt's alone.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace korva {

class QuickConnection {
 public:
  enum Outcome { kAnswered, kConnected, kNoConnection, kConnectingTooLong };
  // Whether the bytes received so far are a whole answer although the
  // server keeps the connection open (the HTTP gateway may).
  using AnswerComplete = std::function<bool(std::string_view received)>;

  QuickConnection() = default;
  ~QuickConnection();
  QuickConnection(const QuickConnection&) = delete;
  QuickConnection& operator=(const QuickConnection&) = delete;

  // True when `host` is an IPv4 or IPv6 address written out; names are left
  // to Qt, whose lookup this does not repeat.
  static bool IsNumericHost(const std::string& host);

  // Connects to host:port, sends `request` and reads into `received` until
  // the server closes, `complete` says the answer is whole, or `wait` has
  // passed.
  Outcome Run(const std::string& host, int port, std::string_view request,
              std::chrono::microseconds wait, std::string& received,
              const AnswerComplete& complete);

  // After kConnected: the open descriptor, now the caller's to close.
  int TakeDescriptor();
  // After kConnected: the part of the request not yet sent.
  std::string_view Unsent() const { return unsent_; }

 private:
  bool Connect(const std::string& host, int port, bool& connecting);
  void Close();

  int fd_ = -1;
  std::string_view unsent_;
};

}  // namespace korva
