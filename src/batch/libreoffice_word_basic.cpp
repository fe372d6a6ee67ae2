/*
 * Implements the WordBasic calls with LibreOffice and the CUPS lp command. FileNew locates the
 * office program and creates a temporary profile directory. InsertFile records a readable document
 * path. FilePrint converts that path to PDF inside the profile and hands the PDF to lp. FilePrint
 * depends on both the profile and the inserted name, so the calls have to come in that order.
 * Failures that carry a reason go through Fail, which stores the text FailureReason returns and
 * yields false.
 */
#include "batch/libreoffice_word_basic.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "batch/document_converter.h"
#include "batch/program_texts.h"

namespace korva {
namespace {

// lp may run for up to 60 seconds; after that it is killed and the submission counts as not
// answered.
constexpr int kSubmitTimeoutMs = 60000;

}  // namespace

// Always returns false, so a caller can store the reason and fail in one return statement.
bool LibreOfficeWordBasic::Fail(std::string why) {
  failure_ = std::move(why);
  return false;
}

bool LibreOfficeWordBasic::FileNew() {
  // A reason left from an earlier job is dropped, so FailureReason speaks only of this start.
  failure_.clear();
  // A program path given to the constructor, or found by an earlier FileNew, is kept, and the PATH
  // search is skipped.
  if (program_.empty()) {
    QString found = QStandardPaths::findExecutable("soffice");
    if (found.isEmpty()) found = QStandardPaths::findExecutable("libreoffice");
    program_ = found.toStdString();
  }
  if (program_.empty())
    return Fail(WordProcessorText(QT_TRANSLATE_NOOP("korva::LibreOfficeWordBasic",
                                                    "не найден текстовый процессор (LibreOffice)"))
                    .toStdString());
  // A profile of its own, so that a running office or another print job
  // does not take the request over; the PDF for the printer is made in it.
  profile_ = std::make_unique<QTemporaryDir>();
  // False when the temporary directory could not be made; failure_ then stays empty.
  return profile_->isValid();
}

bool LibreOfficeWordBasic::InsertFile(const std::string& name, int /*confirmConversions*/) {
  // Without a profile from FileNew there is nowhere to put the PDF, so no document is taken before
  // FileNew succeeds; this refusal sets no reason.
  if (!profile_ || !QFileInfo(QString::fromStdString(name)).isReadable()) return false;
  document_ = name;
  return true;
}

bool LibreOfficeWordBasic::FilePrint(int /*background*/, const std::string& fileName) {
  // Only the file given to InsertFile can be printed; any other name, or none inserted, fails
  // without a reason.
  if (document_.empty() || fileName != document_) return false;
  // Every print writes to the same print.pdf inside the profile.
  std::string pdf = profile_->filePath("print.pdf").toStdString();
  LibreOfficeConverter office(program_);
  ConversionResult converted = office.Convert(fileName, DocumentFormat::kPdf, pdf);
  if (converted != ConversionResult::kConverted)
    return Fail(
        WordProcessorText(QT_TRANSLATE_NOOP("korva::LibreOfficeWordBasic",
                                            "текстовый процессор (LibreOffice) не смог подготовить "
                                            "документ к печати"))
            .toStdString());
  return Submit(pdf);
}

bool LibreOfficeWordBasic::Submit(const std::string& pdf) {
  QString lp = QString::fromStdString(lpProgram_);
  // An lp path given to the constructor is used as it is; otherwise lp is looked up on the PATH.
  if (lp.isEmpty()) lp = QStandardPaths::findExecutable("lp");
  if (lp.isEmpty() || !QFileInfo(lp).isExecutable())
    return Fail(WordProcessorText(
                    QT_TRANSLATE_NOOP("korva::LibreOfficeWordBasic",
                                      "на этом компьютере нет системы печати (CUPS, команда lp)"))
                    .toStdString());
  QProcess spooler;
  spooler.setProgram(lp);
  // The job title is the document's name without its folder and last extension, e.g.
  // "/tmp/@@temp.rtf" gives "@@temp".
  spooler.setArguments({"-t", QFileInfo(QString::fromStdString(document_)).completeBaseName(),
                        QString::fromStdString(pdf)});
  spooler.start();
  // A process that does not start, or that is still running after the timeout, is killed and
  // reaped before the failure is reported.
  if (!spooler.waitForStarted() || !spooler.waitForFinished(kSubmitTimeoutMs)) {
    spooler.kill();
    spooler.waitForFinished();
    return Fail(WordProcessorText(
                    QT_TRANSLATE_NOOP("korva::LibreOfficeWordBasic", "система печати не ответила"))
                    .toStdString());
  }
  QString said = QString::fromLocal8Bit(spooler.readAllStandardOutput()).trimmed();
  QString refused = QString::fromLocal8Bit(spooler.readAllStandardError()).trimmed();
  // Only the spooler's "request id is PRINTER-N" shows that a queue took
  // the job; a zero exit alone is not trusted.
  if (spooler.exitStatus() == QProcess::NormalExit && spooler.exitCode() == 0 &&
      said.contains("request id is"))
    return true;
  // The error output is preferred as the reason; failing that, the standard output is used, and if
  // both are empty a fixed "no reason given" text.
  if (refused.isEmpty()) refused = said;
  return Fail(WordProcessorText(QT_TRANSLATE_NOOP("korva::LibreOfficeWordBasic",
                                                  "система печати не приняла задание: %1"))
                  .arg(refused.isEmpty() ? WordProcessorText(QT_TRANSLATE_NOOP(
                                               "korva::LibreOfficeWordBasic", "причина не названа"))
                                         : refused)
                  .toStdString());
}

bool LibreOfficeWordBasic::FileClose(int /*option*/) {
  // Forgets the document, so FilePrint fails until InsertFile runs again; the profile stays.
  document_.clear();
  return true;
}

bool LibreOfficeWordBasic::FileExit() {
  // Destroying the QTemporaryDir removes the profile and the PDF in it; InsertFile then refuses
  // until FileNew runs again.
  profile_.reset();
  return true;
}

WordBasicFactory LibreOfficeWordBasic::Factory() {
  // Each call of the factory builds a fresh instance that looks up soffice and lp on the PATH.
  return [] { return std::make_unique<LibreOfficeWordBasic>(); };
}

}  // namespace korva
