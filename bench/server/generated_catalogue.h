// A korva-server for benchmarks: databases of generated catalogue records
// written straight into the store, and a listener on 127.0.0.1 in a thread
// of its own.
#pragma once

#include <QObject>
#include <QThread>
#include <memory>

#include "server/server_core.h"

namespace korva::server {
class Listener;
}

namespace korva::bench {

// Writes `total` generated catalogue records (GenerateCatalogueRecord 0 …
// total − 1) into database `name`, indexed by its field selection; reports
// the time taken on stderr.
void GenerateCatalogueDatabase(server::ServerCore& core, const char* name, int total);

// Serves the core on an ephemeral port of 127.0.0.1 until destroyed.
class ListenerThread {
 public:
  explicit ListenerThread(server::ServerCore& core);
  ~ListenerThread();
  int Port() const { return port_; }

 private:
  QThread thread_;
  std::unique_ptr<QObject> anchor_;  // lives in thread_; calls are posted to it
  server::Listener* listener_ = nullptr;
  int port_ = 0;
};

}  // namespace korva::bench
