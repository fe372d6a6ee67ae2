// The shipped demo catalogue behind a korva-server in the test process, with
// one extra list at the head of the list menu, "mfns", that prints each
// record as "MFN=<number>", so a test reads back exactly which records a
// document holds.
#pragma once

#include <QTemporaryDir>
#include <string>

#include "batch/run_description.h"
#include "mfn_list.h"
#include "support/demo_server.h"

namespace korva::test {

class DemoCatalogue : public DemoServer {
 public:
  DemoCatalogue() {
    if (Available()) AddMfnList(Data() + "/db/" + kDatabase + "/");
  }
  // A folder of the test's own beside the served data.
  std::string Scratch() const { return scratch_.path().toStdString() + "/"; }

  // The log-in of the demo's librarian.
  LogInSettings LogIn() const {
    LogInSettings logIn;
    logIn.host = "127.0.0.1";
    logIn.port = std::to_string(Port());
    logIn.user = kUser;
    logIn.password = kPassword;
    return logIn;
  }

 private:
  QTemporaryDir scratch_;
};

}  // namespace korva::test
