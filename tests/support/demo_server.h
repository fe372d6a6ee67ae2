// The shipped demo data (data/demo) copied to a temporary directory and
// served by a korva-server in the test process, and a fixture whose link is
// logged in to it as the demo's librarian. A tree whose demo database has
// not been generated has none to serve: the fixture skips its tests then.
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "support/link_test.h"

namespace korva::server::test {
class ServerThread;
}

namespace korva::test {

class DemoServer {
 public:
  static constexpr char kDatabase[] = "CATALOG";
  static constexpr char kUser[] = "LIBRARIAN";
  static constexpr char kPassword[] = "secret";

  DemoServer();
  ~DemoServer();

  // Whether the source tree has the demo database at all.
  bool Shipped() const { return shipped_; }
  // Whether it was copied and is being served.
  bool Available() const { return server_ != nullptr; }
  // The copy's root, holding store/, db/, system/ as data/demo does.
  std::string Data() const { return dir_.path().toStdString(); }
  int Port() const;
  // Writes a file into the demo catalogue's directory, each line ended by
  // CR LF as the server's text files are.
  void WriteDatabaseFile(const std::string& name, const std::vector<std::string>& lines) const;

 private:
  QTemporaryDir dir_;
  bool shipped_ = false;
  std::unique_ptr<server::test::ServerThread> server_;
};

class DemoLinkTest : public LinkTest {
 protected:
  void SetUp() override;

  DemoServer demo;
};

}  // namespace korva::test
