// A server on 127.0.0.1 that answers every request with return code 0 as
// soon as it has read it, on its own thread with blocking sockets: a small
// command of korva-server at its quickest, without an event loop of its own
// to slow the client down. The link's tests and its benchmark use it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "link/wire.h"

namespace korva::test {

class InstantServer {
 public:
  InstantServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 64);
    socklen_t length = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~InstantServer() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  InstantServer(const InstantServer&) = delete;
  InstantServer& operator=(const InstantServer&) = delete;

  int Port() const { return port_; }

 private:
  void Serve() {
    while (!stop_) {
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      std::string in;
      char block[4096];
      size_t need = std::string::npos;  // the length line, then that many bytes
      while (need == std::string::npos || in.size() < need) {
        ssize_t n = recv(client, block, sizeof block, 0);
        if (n <= 0) break;
        in.append(block, static_cast<size_t>(n));
        size_t lf = in.find('\n');
        if (need == std::string::npos && lf != std::string::npos)
          need = lf + 1 + std::stoul(in.substr(0, lf));
      }
      std::vector<std::string> lines = SplitLines(in);
      if (lines.size() > 5) {
        std::string answer = BuildAnswer(AnswerHeader(lines[1], lines[4], lines[5]), {"0"});
        send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
      close(client);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace korva::test
