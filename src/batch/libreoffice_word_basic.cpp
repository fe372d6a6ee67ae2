#include "batch/libreoffice_word_basic.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace korva {
namespace {

constexpr int kPrintTimeoutMs = 120000;

}  // namespace

bool LibreOfficeWordBasic::FileNew() {
  if (program_.empty()) {
    QString found = QStandardPaths::findExecutable("soffice");
    if (found.isEmpty()) found = QStandardPaths::findExecutable("libreoffice");
    program_ = found.toStdString();
  }
  if (program_.empty()) return false;
  // A profile of its own, so that a running office or another print job
  // does not take the request over.
  profile_ = std::make_unique<QTemporaryDir>();
  return profile_->isValid();
}

bool LibreOfficeWordBasic::InsertFile(const std::string& name, int /*confirmConversions*/) {
  if (!profile_ || !QFileInfo(QString::fromStdString(name)).isReadable()) return false;
  document_ = name;
  return true;
}

bool LibreOfficeWordBasic::FilePrint(int /*background*/, const std::string& fileName) {
  if (document_.empty() || fileName != document_) return false;
  if (printerAvailable_ && !printerAvailable_()) return false;
  QProcess office;
  office.setProgram(QString::fromStdString(program_));
  office.setArguments({"-env:UserInstallation=" + QUrl::fromLocalFile(profile_->path()).toString(),
                       "--headless", "-p", QString::fromStdString(fileName)});
  office.start();
  if (!office.waitForStarted() || !office.waitForFinished(kPrintTimeoutMs)) {
    office.kill();
    office.waitForFinished();
    return false;
  }
  return office.exitStatus() == QProcess::NormalExit && office.exitCode() == 0;
}

bool LibreOfficeWordBasic::FileClose(int /*option*/) {
  document_.clear();
  return true;
}

bool LibreOfficeWordBasic::FileExit() {
  profile_.reset();
  return true;
}

WordBasicFactory LibreOfficeWordBasic::Factory(PrinterCheck printerAvailable) {
  return [printerAvailable] {
    return std::make_unique<LibreOfficeWordBasic>(std::string(), printerAvailable);
  };
}

}  // namespace korva
