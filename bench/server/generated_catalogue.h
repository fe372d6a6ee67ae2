// A korva-server for benchmarks: databases of generated catalogue records
// written straight into the store, and a listener on 127.0.0.1 in a thread
// of its own.
#pragma once

#include <QObject>
#include <QThread>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/wire.h"
#include "server/server_core.h"

namespace korva::server {
class Listener;
}

namespace korva::bench {

// Writes generated catalogue records (GenerateCatalogueRecord first …
// total − 1) into database `name`, indexed by its field selection, through
// the store's bulk path; reports the time taken on stderr. With
// `entryDates`, each record also gets the date it was entered (907^c,
// yyyymmdd): twenty years, spread evenly over the months.
void GenerateCatalogueDatabase(server::ServerCore& core, const char* name, int total, int first = 0,
                               bool entryDates = false);

// The date record `index` (from 0) of a generated catalogue was entered.
std::string GeneratedEntryDate(int index);

// One request to a server on 127.0.0.1 as client "bench" of user BENCH
// (password "bench"); the answer's data lines, empty when none came.
std::vector<std::string> ExchangeRequest(int port, std::string_view code,
                                         const std::vector<std::string>& params);
// The same, the answer read as the workstation's link reads it: a block at
// a time into one buffer, which the checked answer's lines then point into.
// For timing large answers, whose copying into strings is the bench's own
// work, not the server's or the workstation's.
ResultList ExchangeRequestLines(int port, std::string_view code,
                                const std::vector<std::string>& params);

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
