#include "batch/document_converter.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace korva {
namespace {

// "soffice" is a script that starts a splash program that starts the
// office itself; stopping only the first would leave the office running.
// Each conversion therefore gets a process group of its own, and a stopped
// conversion ends the whole group.
void StartOwnProcessGroup(QProcess& process) {
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void StopProcessGroup(qint64 group) {
  if (group > 0) ::kill(-static_cast<pid_t>(group), SIGKILL);
}

QString FindOffice() {
  QString found = QStandardPaths::findExecutable("soffice");
  if (found.isEmpty()) found = QStandardPaths::findExecutable("libreoffice");
  return found;
}

}  // namespace

LibreOfficeConverter::LibreOfficeConverter(std::string program, int timeoutMs)
    : program_(program.empty() ? FindOffice().toStdString() : std::move(program)),
      timeoutMs_(timeoutMs) {}

ConversionResult LibreOfficeConverter::Convert(const std::string& rtfPath, DocumentFormat format,
                                               const std::string& target) {
  if (program_.empty() || !QFileInfo(QString::fromStdString(program_)).isExecutable())
    return ConversionResult::kNoConverter;
  const DocumentFormatInfo& info = InfoOf(format);
  if (format == DocumentFormat::kRtf || !*info.officeFilter) return ConversionResult::kFailed;

  QTemporaryDir work;
  if (!work.isValid()) return ConversionResult::kFailed;
  QString profile = work.filePath("profile");
  QString outDir = work.filePath("out");
  if (!QDir().mkpath(outDir)) return ConversionResult::kFailed;

  QProcess office;
  office.setProgram(QString::fromStdString(program_));
  office.setArguments({"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(),
                       "--headless", "--norestore", "--convert-to",
                       QString::fromUtf8(info.officeFilter), "--outdir", outDir,
                       QString::fromStdString(rtfPath)});
  office.setProcessChannelMode(QProcess::MergedChannels);
  office.setStandardOutputFile(QProcess::nullDevice());
  StartOwnProcessGroup(office);
  office.start();
  if (!office.waitForStarted()) return ConversionResult::kNoConverter;
  qint64 group = office.processId();
  if (!office.waitForFinished(timeoutMs_)) {
    StopProcessGroup(group);
    office.waitForFinished();
    return ConversionResult::kTimedOut;
  }
  // The office may leave helpers behind in its group; none must outlive it.
  StopProcessGroup(group);
  if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0)
    return ConversionResult::kFailed;

  // The document is named after the RTF file; the directory is ours, so the
  // one file in it is the document whatever the office made of the name.
  QFileInfoList made = QDir(outDir).entryInfoList(QDir::Files);
  if (made.size() != 1 || made.front().size() == 0) return ConversionResult::kFailed;
  QString targetPath = QString::fromStdString(target);
  if (!QFile::rename(made.front().filePath(), targetPath)) {
    QFile::remove(targetPath);
    return ConversionResult::kFailed;
  }
  return ConversionResult::kConverted;
}

}  // namespace korva
