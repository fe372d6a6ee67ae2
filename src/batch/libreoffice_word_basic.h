// The word processor on systems without OLE automation: LibreOffice run
// headless, driven through the same calls. FileNew finds the program and
// makes a private profile, InsertFile takes the document, FilePrint prints
// it on the default printer of the print system (CUPS).
//
// LibreOffice's headless build accepts its print option, ends with success
// and submits nothing. FilePrint therefore renders the document to PDF with
// LibreOffice and hands the PDF to the print system's `lp`, whose answer
// ("request id is ...") is the proof that a printer took the job. When
// there is no printer, no `lp`, or the job is refused, FilePrint fails and
// FailureReason says why, in the words of the print system where it gave
// any.
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "batch/output_services.h"

namespace korva {

class LibreOfficeWordBasic : public WordBasic {
 public:
  // `program` empty: "soffice" (or "libreoffice") from the PATH; `lpProgram`
  // empty: "lp" from the PATH.
  explicit LibreOfficeWordBasic(std::string program = {}, std::string lpProgram = {})
      : program_(std::move(program)), lpProgram_(std::move(lpProgram)) {}

  bool FileNew() override;
  bool InsertFile(const std::string& name, int confirmConversions) override;
  bool FilePrint(int background, const std::string& fileName) override;
  bool FileClose(int option) override;
  bool FileExit() override;
  std::string FailureReason() const override { return failure_; }

  static WordBasicFactory Factory();

 private:
  bool Fail(std::string why);
  bool Submit(const std::string& pdf);

  std::string program_;
  std::string lpProgram_;
  std::unique_ptr<QTemporaryDir> profile_;
  std::string document_;
  std::string failure_;
};

}  // namespace korva
