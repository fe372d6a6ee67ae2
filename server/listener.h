// Listener: accepts connections and serves each on a worker thread of its
// own pool. A connection carries one request: the worker reads the packet
// (refusing it when it announces more than the size limit), lets the
// ServerCore answer, writes the answer and closes. A client that sends
// nothing for the idle timeout is dropped.
#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "server/request.h"
#include "server/server_core.h"

namespace korva::server {

struct ListenerOptions {
  int threads = 4;
  int idleTimeoutMs = 30000;
  // A request must be complete within this time, however it trickles in.
  int requestDeadlineMs = 300000;
  size_t maxRequestBytes = kDefaultMaxRequestBytes;
  // Requests come as HTTP POSTs to the gateway (http_gateway.h).
  bool http = false;
};

class Listener : public QTcpServer {
 public:
  Listener(ServerCore& core, ListenerOptions options, QObject* parent = nullptr);
  ~Listener() override;

  // Waits for the requests being served (tests, shutdown).
  void WaitForIdle() { pool_.waitForDone(); }

 protected:
  void incomingConnection(qintptr socketDescriptor) override;

 private:
  void Serve(qintptr socketDescriptor);
  void ServeHttp(QTcpSocket& socket);

  ServerCore& core_;
  ListenerOptions options_;
  QThreadPool pool_;
};

}  // namespace korva::server
