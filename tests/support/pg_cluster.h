// A throw-away PostgreSQL cluster for tests: initdb in a temporary folder,
// the server on a free port of 127.0.0.1 (and a socket in that folder), one
// empty database per test. Started on first use in a test process, stopped
// and removed when the process ends. PostgreSQL refuses to run as root, so
// as root the cluster belongs to the "postgres" user and its programs run
// through su.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korva::test {

class PgCluster {
 public:
  // True when PostgreSQL's server programs are on this machine.
  static bool Installed();
  // The process's cluster; nullptr when it could not be started (Error()
  // says why).
  static PgCluster* Shared();
  static const std::string& Error();

  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  int Port() const { return port_; }
  // A new empty database; its libpq URI.
  std::string NewDatabase();
  std::string Uri(const std::string& database) const;
  // Stops the server (fast shutdown: sessions are cut, committed work stays)
  // or starts it again on the same port.
  bool Stop();
  bool Start();

 private:
  PgCluster() = default;
  bool Init(std::string* error);
  // Runs a PostgreSQL program (as the cluster's owner); true on exit 0.
  bool RunProgram(const std::string& commandLine) const;

  std::string bin_;
  std::string dir_;
  int port_ = 0;
  int databases_ = 0;
  bool asPostgres_ = false;
};

}  // namespace korva::test

// Opens the shared cluster into `var`, or ends the test: skipped with a
// clear line where PostgreSQL is not installed, failed where it is but
// would not start.
#define KORVA_NEED_POSTGRES(var)                                                          \
  ::korva::test::PgCluster* var = ::korva::test::PgCluster::Shared();                     \
  if (!var) {                                                                             \
    if (!::korva::test::PgCluster::Installed())                                           \
      GTEST_SKIP() << "PostgreSQL is not installed (no initdb under "                     \
                      "/usr/lib/postgresql): skipped";                                    \
    FAIL() << "cannot start a PostgreSQL cluster: " << ::korva::test::PgCluster::Error(); \
  }
