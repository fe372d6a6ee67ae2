// The shipped demo catalogue behind a korva-server in the test process, with
// one extra list at the head of the list menu, "mfns", that prints each
// record as "MFN=<number>", so a test reads back exactly which records a
// document holds.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "batch/run_description.h"
#include "server_harness.h"
#include "support/files.h"

namespace korva::test {

class DemoCatalogue {
 public:
  static constexpr char kDatabase[] = "CATALOG";
  static constexpr char kMfnList[] = "mfns";

  explicit DemoCatalogue(const QString& demoDirectory) {
    if (!QFile::exists(demoDirectory + "/store/CATALOG.sqlite")) return;
    if (!server::test::CopyTree(demoDirectory, dir_.path() + "/data")) return;
    std::string db = Data() + "/db/CATALOG/";
    std::ofstream(db + kMfnList + ".pft") << "'MFN='mfn/\n";
    std::string menu = ReadFileBytes(db + "pftw.mnu");
    std::ofstream(db + "pftw.mnu", std::ios::binary) << kMfnList << "\r\nMFN list\r\n" << menu;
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

// The records a document printed with the "mfns" list holds.
inline std::set<int> PrintedMfns(const std::string& rtf) {
  std::set<int> mfns;
  for (size_t at = rtf.find("MFN="); at != std::string::npos; at = rtf.find("MFN=", at + 1)) {
    size_t digits = at + 4;
    size_t end = rtf.find_first_not_of("0123456789", digits);
    if (end != digits) mfns.insert(std::stoi(rtf.substr(digits, end - digits)));
  }
  return mfns;
}

inline std::set<int> MfnRange(int low, int high) {
  std::set<int> mfns;
  for (int mfn = low; mfn <= high; ++mfn) mfns.insert(mfn);
  return mfns;
}

}  // namespace korva::test
