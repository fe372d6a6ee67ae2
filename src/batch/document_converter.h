// Turns the RTF document of a run into one of the other document formats.
// The interface lets tests put in a converter that fails; the LibreOffice
// converter runs the office program headless, which tests replace with a
// stand-in program that fails or hangs.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "batch/document_format.h"

namespace korva {

enum class ConversionResult {
  kConverted,      // `target` holds the document
  kNoConverter,    // there is no program to convert with
  kFailed,         // the program ran but produced no document
  kTimedOut,       // the program ran past the time limit and was stopped
  kNoSpreadsheet,  // a spreadsheet was asked for, and the office has none installed
};

class DocumentConverter {
 public:
  virtual ~DocumentConverter() = default;
  // Converts the RTF file `rtfPath` into `format` under `target`, which the
  // caller has made sure does not exist. On any result but kConverted,
  // `target` does not exist afterwards and `rtfPath` is untouched.
  virtual ConversionResult Convert(const std::string& rtfPath, DocumentFormat format,
                                   const std::string& target) = 0;
  // False when there is certainly no program to convert with, so that a
  // run can refuse a format before any work instead of after it.
  virtual bool Available() const { return true; }
};

// LibreOffice run headless, once per document, with a profile of its own
// (a running office or another job would otherwise take the request over),
// writing into a private directory from which the document is moved to its
// target. LibreOffice ends with status 0 even when it could not convert, so
// only a document that is actually there counts. A spreadsheet takes two
// runs: the word processor writes the document as HTML, whose table cells
// are then marked as numbers or text (MarkSpreadsheetCells), and the
// spreadsheet's HTML import reads it and saves it; the time limit holds for
// each run.
class LibreOfficeConverter : public DocumentConverter {
 public:
  static constexpr int kDefaultTimeoutMs = 120000;

  // `program` empty: "soffice" (or "libreoffice") from the PATH.
  explicit LibreOfficeConverter(std::string program = {}, int timeoutMs = kDefaultTimeoutMs);

  ConversionResult Convert(const std::string& rtfPath, DocumentFormat format,
                           const std::string& target) override;

  // The program that would run; empty when there is none.
  const std::string& Program() const { return program_; }
  bool Available() const override;

 private:
  std::string RunOffice(const QString& work, const QStringList& conversion, const QString& input,
                        const QString& outDir, bool englishNumbers, ConversionResult& result);

  std::string program_;
  int timeoutMs_;
};

}  // namespace korva
