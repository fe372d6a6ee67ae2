// A korva-server in the test process: a copy of the fixture data directory,
// a ServerCore, and a Listener on an ephemeral port of 127.0.0.1 running in
// a thread of its own. RawClient talks to it over real sockets.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/wire.h"
#include "server/listener.h"
#include "server/server_core.h"
#include "server/store_provider.h"

namespace korva::server::test {

// Copies a directory tree (the demo data, say) file by file.
bool CopyTree(const QString& from, const QString& to);

// Copies tests/server/data into a fresh temporary directory.
class DataCopy {
 public:
  DataCopy();
  std::string Path() const { return dir_.path().toStdString(); }
  // Writes a file under the copy (relative path with "/").
  void Write(const std::string& relative, std::string_view text) const;

 private:
  QTemporaryDir dir_;
};

// The two stores a server may keep its records in; protocol tests run on both.
enum class StoreKind { kEmbedded, kPostgres };
std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info);

class ServerThread {
 public:
  // `store` none: the embedded store of the data directory.
  explicit ServerThread(const std::string& dataDir, ListenerOptions options = {},
                        size_t maxClients = 1000, std::shared_ptr<StoreProvider> store = nullptr);
  ~ServerThread();
  int Port() const { return port_; }
  ServerCore& Core() { return *core_; }

 private:
  std::unique_ptr<ServerCore> core_;
  QThread thread_;
  std::unique_ptr<QObject> anchor_;  // lives in thread_; calls are posted to it
  Listener* listener_ = nullptr;     // lives in thread_
  int port_ = 0;
};

// Sends bytes on a fresh connection and reads until the server closes it.
std::string ExchangeBytes(int port, std::string_view bytes, int timeoutMs = 10000);

// A client speaking the protocol: builds headers, checks answers.
class RawClient {
 public:
  RawClient(int port, std::string clientId = "4242", std::string user = "LIBRARIAN",
            std::string password = "secret", std::string workstation = "P");

  // Sends a command with its parameter lines (joined by LF) and returns the
  // data lines of a checked answer; a rejected answer fails the test and
  // returns the rejection text as the only line.
  std::vector<std::string> Send(std::string_view code, const std::vector<std::string>& params);
  // The same without expectations: nothing when no checked answer came (a
  // server killed on purpose, say).
  std::optional<std::vector<std::string>> TrySend(std::string_view code,
                                                  const std::vector<std::string>& params);
  // "A" with the client's user and password.
  std::vector<std::string> Register();

  std::string lastRaw;  // the last answer as received

 private:
  // Sends one request and checks the answer against it.
  CheckedAnswer Exchange(std::string_view code, const std::vector<std::string>& params);

  int port_;
  RequestHeader header_;
  int sequence_ = 0;
};

// A server of either store on a copy of tests/server/data, for the
// parameterised protocol tests: SetUp starts it (on PostgreSQL in a new
// database of the test cluster, or skipped when PostgreSQL is absent), and
// registers client_.
class StoreServerTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  // The store for a further server on the same catalogue (PostgreSQL: the
  // same database; embedded: the same data directory).
  std::shared_ptr<StoreProvider> SameStore();

  DataCopy data_;
  std::string uri_;  // the PostgreSQL database, when on PostgreSQL
  std::unique_ptr<ServerThread> server_;
  std::unique_ptr<RawClient> client_;
};

// korva-server as a process of its own on an ephemeral port, for tests that
// kill it or run several.
class ServerProcess {
 public:
  // Starts the program with --data, --port 0 and `extra`; Port() is 0 when
  // it did not come up (Output() says why).
  ServerProcess(const std::string& dataDir, const QStringList& extra = {});
  ~ServerProcess();
  int Port() const { return port_; }
  QString Output();
  // SIGKILL, and wait for the end.
  void Kill();

 private:
  std::unique_ptr<QProcess> process_;
  QString output_;
  int port_ = 0;
};

// The fixture records of the TEST database, written through the server.
void WriteFixtureRecords(RawClient& client);

// A record as one line for "D" and "G": (tag, text) fields of a new record.
std::string NewRecordLine(const std::vector<std::pair<int, std::string>>& fields, int32_t mfn = 0,
                          int32_t version = 0);

}  // namespace korva::server::test
