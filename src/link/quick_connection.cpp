/*
 * Makes a connection, sends the request and reads the answer with non-blocking POSIX socket calls
 * until the answer ends or the wait runs out. Run drives the whole exchange. Connect starts the
 * connection on a numeric address, and then one poll loop finishes connecting, writes whatever is
 * unsent and drains what has arrived. The descriptor stays open only for kConnected. unsent_ is a
 * view into the caller's request, so that request must outlive any use of Unsent. On Windows every
 * member is a stub, and Run returns kNoConnection.
 */
#include "link/quick_connection.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace korva {

namespace {

// The size of the stack buffer that each recv call fills; one readable event is drained in blocks
// of this size.
constexpr size_t kQuickReadBlock = 32000;

}  // namespace

QuickConnection::~QuickConnection() {
  Close();
}

#ifdef _WIN32

bool QuickConnection::IsNumericHost(const std::string&) {
  return false;
}

QuickConnection::Outcome QuickConnection::Run(const std::string&, int, std::string_view,
                                              std::chrono::microseconds, std::string&,
                                              const AnswerComplete&) {
  return kNoConnection;
}

int QuickConnection::TakeDescriptor() {
  return -1;
}

void QuickConnection::Close() {}

#else

namespace {

#ifdef MSG_NOSIGNAL
// MSG_NOSIGNAL stops a send to a closed peer from raising SIGPIPE. Where the flag does not exist,
// Connect sets SO_NOSIGPIPE on the socket if that is defined.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

// EINTR counts as "try again": the next poll round repeats the call.
bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

bool QuickConnection::IsNumericHost(const std::string& host) {
  // in6_addr is large enough for either form, so one buffer serves both parses.
  in6_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1 ||
         inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

bool QuickConnection::Connect(const std::string& host, int port, bool& connecting) {
  sockaddr_storage address{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof *v6;
  } else {
    return false;
  }
  fd_ = socket(address.ss_family, SOCK_STREAM, 0);
  if (fd_ < 0) return false;
  // Close-on-exec keeps the descriptor out of any child process started later.
  fcntl(fd_, F_SETFD, FD_CLOEXEC);
  if (fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK) != 0) return false;
#ifdef SO_NOSIGPIPE
  int one = 1;
  setsockopt(fd_, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
  // A non-blocking connect normally fails with EINPROGRESS. Run then waits for writability and
  // reads SO_ERROR. An immediate success (possible on loopback, for example) skips that step.
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0) {
    connecting = false;
    return true;
  }
  connecting = errno == EINPROGRESS || errno == EINTR;
  return connecting;
}

QuickConnection::Outcome QuickConnection::Run(const std::string& host, int port,
                                              std::string_view request,
                                              std::chrono::microseconds wait, std::string& received,
                                              const AnswerComplete& complete) {
  using Clock = std::chrono::steady_clock;
  // The deadline is taken before Close and Connect, so the time spent connecting counts against
  // the wait.
  const Clock::time_point deadline = Clock::now() + wait;
  // An object reused for a second run first drops any descriptor still held from the first.
  Close();
  unsent_ = request;
  bool connecting = false;
  if (!Connect(host, port, connecting)) {
    Close();
    return kNoConnection;
  }
  char block[kQuickReadBlock];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd_, 0, 0};
    // While connecting, only writability is polled, because it signals that the connect has
    // finished; reading starts once the connection stands.
    if (connecting || !unsent_.empty()) ready.events |= POLLOUT;
    if (!connecting) ready.events |= POLLIN;
    // Microseconds are rounded up to milliseconds, so that 1500 µs left polls for 2 ms and 1 µs
    // left polls for 1 ms rather than 0.
    const int got = poll(&ready, 1, static_cast<int>((left.count() + 999) / 1000));
    if (got < 0 && errno == EINTR) continue;
    // A timeout (0) or a poll error leaves the loop; the outcome then depends only on whether the
    // connect had finished.
    if (got <= 0) break;

    if (connecting) {
      int error = 0;
      socklen_t size = sizeof error;
      // SO_ERROR holds the result of the asynchronous connect; any nonzero value means no server
      // took the connection.
      if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        Close();
        return kNoConnection;
      }
      connecting = false;
      continue;
    }
    bool ended = false;
    if (!unsent_.empty() && (ready.revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t sent = send(fd_, unsent_.data(), unsent_.size(), kSendFlags);
      if (sent > 0) {
        unsent_.remove_prefix(static_cast<size_t>(sent));
      } else if (sent < 0 && !WouldBlock(errno)) {
        // The server has gone before taking the whole request; what it
        // answered, if anything, is read below and judged like any answer.
        unsent_ = {};
        ended = true;
      }
    }
    if (ended || (ready.revents & (POLLIN | POLLERR | POLLHUP))) {
      for (;;) {
        // Reads until recv would block, so one poll wakeup takes in everything already buffered.
        const ssize_t n = recv(fd_, block, sizeof block, 0);
        if (n > 0) {
          received.append(block, static_cast<size_t>(n));
          continue;
        }
        // A close, or a reset, ends the answer as the server's close does.
        if (n == 0 || !WouldBlock(errno)) ended = true;
        break;
      }
      // complete is shown all bytes received so far, across every earlier round.
      if (ended || (complete && complete(received))) {
        Close();
        return kAnswered;
      }
    }
  }
  if (connecting) {
    Close();
    return kConnectingTooLong;
  }
  // The time ran out with the connection standing. The descriptor stays open for TakeDescriptor,
  // and received may already hold part of the answer.
  return kConnected;
}

int QuickConnection::TakeDescriptor() {
  const int fd = fd_;
  // Setting fd_ to -1 keeps Close and the destructor from closing a descriptor that now belongs to
  // the caller.
  fd_ = -1;
  return fd;
}

void QuickConnection::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

#endif

}  // namespace korva
