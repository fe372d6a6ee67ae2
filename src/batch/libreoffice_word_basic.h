// The word processor on systems without OLE automation: LibreOffice run
// headless, driven through the same calls. FileNew finds the program and
// makes a private profile, InsertFile takes the document, FilePrint prints
// it to the default printer and waits for the program to end.
//
// LibreOffice ends "successfully" when there is no printer at all, having
// printed nothing; FilePrint therefore fails when the printer check says
// there is none, and the caller shows the document instead.
#pragma once

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "batch/output_services.h"

namespace korva {

class LibreOfficeWordBasic : public WordBasic {
 public:
  using PrinterCheck = std::function<bool()>;

  // `program` empty: "soffice" (or "libreoffice") from the PATH. Without a
  // printer check a printer is taken to be there.
  explicit LibreOfficeWordBasic(std::string program = {}, PrinterCheck printerAvailable = {})
      : program_(std::move(program)), printerAvailable_(std::move(printerAvailable)) {}

  bool FileNew() override;
  bool InsertFile(const std::string& name, int confirmConversions) override;
  bool FilePrint(int background, const std::string& fileName) override;
  bool FileClose(int option) override;
  bool FileExit() override;

  static WordBasicFactory Factory(PrinterCheck printerAvailable);

 private:
  std::string program_;
  PrinterCheck printerAvailable_;
  std::unique_ptr<QTemporaryDir> profile_;
  std::string document_;
};

}  // namespace korva
