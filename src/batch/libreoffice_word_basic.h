// The word processor on systems without OLE automation: LibreOffice run
// headless, driven through the same calls. FileNew finds the program and
// makes a private profile, InsertFile takes the document, FilePrint prints
// it to the default printer and waits for the program to end.
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "batch/output_services.h"

namespace korva {

class LibreOfficeWordBasic : public WordBasic {
 public:
  // `program` empty: "soffice" (or "libreoffice") from the PATH.
  explicit LibreOfficeWordBasic(std::string program = {}) : program_(std::move(program)) {}

  bool FileNew() override;
  bool InsertFile(const std::string& name, int confirmConversions) override;
  bool FilePrint(int background, const std::string& fileName) override;
  bool FileClose(int option) override;
  bool FileExit() override;

  static WordBasicFactory Factory();

 private:
  std::string program_;
  std::unique_ptr<QTemporaryDir> profile_;
  std::string document_;
};

}  // namespace korva
