/*
 * Copies the shipped demo data into a temporary directory and serves the copy from a server
 * thread, but only when the demo catalogue file exists. The fixture then logs in as the demo's
 * librarian before each test. It skips tests when nothing is shipped, and fails setup when the
 * copy did not work.
 */
#include "support/demo_server.h"

#include <QFile>
#include <fstream>

#include "server_harness.h"

namespace korva::test {

DemoServer::DemoServer() {
  QString demo = QStringLiteral(KORVA_DEMO_DATA);
  shipped_ = QFile::exists(demo + "/store/CATALOG.sqlite");
  if (!shipped_) return;
  // When the copy fails, server_ stays null, so Shipped() is true while Available() is false;
  // SetUp reports that as a failure rather than a skip.
  if (!server::test::CopyTree(demo, dir_.path())) return;
  server_ = std::make_unique<server::test::ServerThread>(Data());
}

DemoServer::~DemoServer() = default;

// Dereferences server_, so it may only be called once Available() is true, as SetUp checks first.
int DemoServer::Port() const {
  return server_->Port();
}

void DemoServer::WriteDatabaseFile(const std::string& name,
                                   const std::vector<std::string>& lines) const {
  std::ofstream out(Data() + "/db/" + kDatabase + "/" + name, std::ios::binary);
  // Every line, the last included, gets CR LF; the binary mode keeps the stream from translating
  // line ends.
  for (const std::string& line : lines) out << line << "\r\n";
}

void DemoLinkTest::SetUp() {
  if (!demo.Shipped()) GTEST_SKIP() << "no demo database";
  ASSERT_TRUE(demo.Available()) << "the demo data could not be copied";
  ResultList result;
  // SetUp requires ConnectAndRegister to return 1 before any test body runs.
  ASSERT_EQ(link.ConnectAndRegister("127.0.0.1", std::to_string(demo.Port()), "P",
                                    DemoServer::kUser, DemoServer::kPassword, result),
            1);
}

}  // namespace korva::test
