/*
 * Finds the newest installed PostgreSQL, builds one cluster per process in a temporary folder on
 * the first Shared() call, and hands out numbered empty databases as libpq URIs. Init runs once;
 * if it fails, the instance stays null and LastError holds the reason. Every server program goes
 * through RunProgram, which logs to programs.log and, under root, runs as user postgres. A
 * background shell watcher removes the cluster after the process ends, even one that crashed.
 */
#include "support/pg_cluster.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace korva::test {

namespace fs = std::filesystem;

namespace {

// The bin folder of the newest PostgreSQL installed, or empty.
std::string FindBinaries() {
  // KORVA_PG_BIN replaces the search entirely; its folder is not checked for initdb.
  if (const char* forced = std::getenv("KORVA_PG_BIN")) return forced;
  std::error_code ec;
  std::string best;
  int bestVersion = -1;
  // A missing /usr/lib/postgresql sets ec and yields no entries, so the result is empty.
  for (const fs::directory_entry& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    fs::path initdb = e.path() / "bin" / "initdb";
    if (!fs::exists(initdb)) continue;
    // The folder name is read as a number, so "16" beats "9"; a name atoi cannot read counts as 0.
    int version = std::atoi(e.path().filename().c_str());
    if (version > bestVersion) {
      bestVersion = version;
      best = (e.path() / "bin").string();
    }
  }
  return best;
}

// Binding port 0 on loopback makes the system pick a free port, which is read back and released
// for the server to take; any failed step gives 0.
int FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

// A function-local static holds the cluster, so its destructor runs at normal process exit and
// stops and removes the cluster.
std::unique_ptr<PgCluster>& Instance() {
  static std::unique_ptr<PgCluster> cluster;
  return cluster;
}

std::string& LastError() {
  static std::string error;
  return error;
}

}  // namespace

bool PgCluster::Installed() {
  return !FindBinaries().empty();
}

const std::string& PgCluster::Error() {
  return LastError();
}

PgCluster* PgCluster::Shared() {
  static std::once_flag once;
  // call_once makes one start attempt per process; a failed Init is not retried, and later calls
  // return null.
  std::call_once(once, [] {
    std::unique_ptr<PgCluster> cluster(new PgCluster);
    if (cluster->Init(&LastError())) Instance() = std::move(cluster);
  });
  return Instance().get();
}

bool PgCluster::RunProgram(const std::string& commandLine) const {
  // The command goes through the shell with output appended to programs.log; under root the whole
  // command, redirection included, sits inside single quotes for su.
  std::string command = bin_ + "/" + commandLine + " >>" + dir_ + "/programs.log 2>&1";
  if (asPostgres_) command = "su postgres -s /bin/sh -c '" + command + "'";
  return std::system(command.c_str()) == 0;
}

bool PgCluster::Init(std::string* error) {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    *error = "PostgreSQL is not installed";
    return false;
  }
  std::string pattern = (fs::temp_directory_path() / "korva-pg-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp replaces the XXXXXX in place, hence the writable, null-terminated copy of the pattern.
  if (!mkdtemp(buffer.data())) {
    *error = "cannot make a temporary folder";
    return false;
  }
  dir_ = buffer.data();
  // As root the folder is handed to postgres so that initdb, run through su, can write into it.
  asPostgres_ = geteuid() == 0;
  if (asPostgres_) {
    passwd* owner = getpwnam("postgres");
    if (!owner || chown(dir_.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
      *error = "running as root, and there is no user postgres to own the cluster";
      return false;
    }
  }
  // Trust authentication lets Uri's postgres user connect without a password; --no-sync skips
  // flushing the new cluster to disk.
  if (!RunProgram("initdb -D " + dir_ + "/data -A trust -U postgres --no-sync")) {
    *error = "initdb failed; see " + dir_ + "/programs.log";
    return false;
  }
  port_ = FreeLoopbackPort();
  if (!Start()) {
    *error = "the server would not start; see " + dir_ + "/pg.log";
    return false;
  }
  // A test process that crashes runs no destructor; a watcher in the
  // background then stops the cluster and removes it all the same.
  std::string stop = bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop";
  // Double quotes here, because the whole watcher is wrapped in single quotes below.
  if (asPostgres_) stop = "su postgres -s /bin/sh -c \"" + stop + "\"";
  // The watcher polls this process id with kill -0 once a second; when it is gone, it stops the
  // server immediately and deletes the folder. The trailing & detaches it, so system returns at
  // once.
  std::string watcher = "(while kill -0 " + std::to_string(getpid()) +
                        " 2>/dev/null; do sleep 1; done; " + stop + "; rm -rf " + dir_ +
                        ") >/dev/null 2>&1 </dev/null &";
  int launched = std::system(("sh -c '" + watcher + "'").c_str());
  (void)launched;
  return true;
}

// -k puts the Unix socket in the cluster folder, and -w -t 60 waits up to 60 s until the server
// accepts connections.
bool PgCluster::Start() {
  // fsync off: the tests stop the server in order or kill korva-server, never
  // the machine, and a test cluster need not survive a power cut.
  return RunProgram("pg_ctl -D " + dir_ + "/data -o \"-p " + std::to_string(port_) + " -k " + dir_ +
                    " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300\" -l " +
                    dir_ + "/pg.log -w -t 60 start");
}

bool PgCluster::Stop() {
  return RunProgram("pg_ctl -D " + dir_ + "/data -m fast -w -t 60 stop");
}

PgCluster::~PgCluster() {
  // Immediate stop, then removal; a failure of either is ignored.
  RunProgram("pg_ctl -D " + dir_ + "/data -m immediate -w -t 60 stop");
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string PgCluster::Uri(const std::string& database) const {
  return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PgCluster::NewDatabase() {
  // Names count up per cluster from korva_test_1, so each call gets a new database.
  std::string name = "korva_test_" + std::to_string(++databases_);
  PGconn* conn = PQconnectdb(Uri("postgres").c_str());
  bool ok = PQstatus(conn) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // Failures are non-fatal test failures; the URI is returned either way, so the test fails
    // later on connecting.
    if (!ok) ADD_FAILURE() << "CREATE DATABASE " << name << ": " << PQerrorMessage(conn);
    PQclear(r);
  } else {
    ADD_FAILURE() << "cannot reach the test cluster: " << PQerrorMessage(conn);
  }
  PQfinish(conn);
  return Uri(name);
}

}  // namespace korva::test
