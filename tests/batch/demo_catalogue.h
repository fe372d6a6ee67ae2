// The shipped demo catalogue behind a korva-server in the test process, with
// one extra list at the head of the list menu, "mfns", that prints each
// record as "MFN=<number>", so a test reads back exactly which records a
// document holds.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>

#include "batch/run_description.h"
#include "mfn_list.h"
#include "server_harness.h"
#include "support/files.h"

namespace korva::test {

class DemoCatalogue {
 public:
  static constexpr char kDatabase[] = "CATALOG";

  explicit DemoCatalogue(const QString& demoDirectory) {
    if (!QFile::exists(demoDirectory + "/store/CATALOG.sqlite")) return;
    if (!server::test::CopyTree(demoDirectory, dir_.path() + "/data")) return;
    AddMfnList(Data() + "/db/CATALOG/");
    server_ = std::make_unique<server::test::ServerThread>(Data());
  }
  bool Available() const { return server_ != nullptr; }
  std::string Data() const { return dir_.path().toStdString() + "/data"; }
  std::string Scratch() const { return dir_.path().toStdString() + "/"; }
  int Port() const { return server_->Port(); }

  // The log-in of the demo's librarian.
  LogInSettings LogIn() const {
    LogInSettings logIn;
    logIn.host = "127.0.0.1";
    logIn.port = std::to_string(Port());
    logIn.user = "LIBRARIAN";
    logIn.password = "secret";
    return logIn;
  }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<server::test::ServerThread> server_;
};

}  // namespace korva::test
