#include "batch/document_converter.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "batch/spreadsheet_cells.h"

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

// Debian and others ship the office's spreadsheet (Calc) apart from its
// word processor; its library lies beside the program when it is there.
bool HasSpreadsheet(const std::string& program) {
  QFileInfo office(QFileInfo(QString::fromStdString(program)).canonicalFilePath());
  return office.dir().exists("libsclo.so");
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

// One run of the office over `input`, with the profile in `work`, into the
// empty directory `outDir`; the one file it made, or an empty string with
// `result` saying why there is none.
std::string LibreOfficeConverter::RunOffice(const QString& work, const QStringList& conversion,
                                            const QString& input, const QString& outDir,
                                            bool englishNumbers, ConversionResult& result) {
  QProcess office;
  office.setProgram(QString::fromStdString(program_));
  office.setArguments(
      QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(work + "/profile").toString(),
                  "--headless", "--norestore"} +
      conversion + QStringList{"--outdir", outDir, input});
  if (englishNumbers) {
    // The spreadsheet writes numbers in CSV with the locale's decimal
    // point; the documents' own is ".".
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("LANG", "en_US.UTF-8");
    office.setProcessEnvironment(env);
  }
  office.setProcessChannelMode(QProcess::MergedChannels);
  office.setStandardOutputFile(QProcess::nullDevice());
  StartOwnProcessGroup(office);
  office.start();
  if (!office.waitForStarted()) {
    result = ConversionResult::kNoConverter;
    return {};
  }
  qint64 group = office.processId();
  if (!office.waitForFinished(timeoutMs_)) {
    StopProcessGroup(group);
    office.waitForFinished();
    result = ConversionResult::kTimedOut;
    return {};
  }
  // The office may leave helpers behind in its group; none must outlive it.
  StopProcessGroup(group);
  result = ConversionResult::kFailed;
  if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) return {};
  // The document is named after the input; the directory is ours, so the
  // one file in it is the document whatever the office made of the name.
  QFileInfoList made = QDir(outDir).entryInfoList(QDir::Files);
  if (made.size() != 1 || made.front().size() == 0) return {};
  result = ConversionResult::kConverted;
  return made.front().filePath().toStdString();
}

ConversionResult LibreOfficeConverter::Convert(const std::string& rtfPath, DocumentFormat format,
                                               const std::string& target) {
  if (program_.empty() || !QFileInfo(QString::fromStdString(program_)).isExecutable())
    return ConversionResult::kNoConverter;
  const DocumentFormatInfo& info = InfoOf(format);
  if (format == DocumentFormat::kRtf || !*info.officeFilter) return ConversionResult::kFailed;
  if (info.spreadsheet && !HasSpreadsheet(program_)) return ConversionResult::kNoSpreadsheet;

  QTemporaryDir work;
  if (!work.isValid()) return ConversionResult::kFailed;
  QString outDir = work.filePath("out");
  if (!QDir().mkpath(outDir)) return ConversionResult::kFailed;
  QString input = QString::fromStdString(rtfPath);
  ConversionResult result = ConversionResult::kFailed;
  std::string made;
  if (!info.spreadsheet) {
    made = RunOffice(work.path(), {"--convert-to", QString::fromUtf8(info.officeFilter)}, input,
                     outDir, false, result);
  } else {
    // The word processor writes the document as HTML; its tables, their
    // cells marked as numbers or text, are what the spreadsheet reads.
    QString htmlDir = work.filePath("html");
    if (!QDir().mkpath(htmlDir)) return ConversionResult::kFailed;
    std::string html = RunOffice(work.path(), {"--convert-to", "html:HTML (StarWriter)"}, input,
                                 htmlDir, false, result);
    if (html.empty()) return result;
    QFile htmlFile(QString::fromStdString(html));
    if (!htmlFile.open(QIODevice::ReadWrite)) return ConversionResult::kFailed;
    QByteArray marked =
        QByteArray::fromStdString(MarkSpreadsheetCells(htmlFile.readAll().toStdString()));
    if (!htmlFile.resize(0) || htmlFile.write(marked) != marked.size())
      return ConversionResult::kFailed;
    htmlFile.close();
    made = RunOffice(
        work.path(),
        {"--infilter=HTML (StarCalc)", "--convert-to", QString::fromUtf8(info.officeFilter)},
        htmlFile.fileName(), outDir, true, result);
  }
  if (made.empty()) return result;
  QString targetPath = QString::fromStdString(target);
  if (!QFile::rename(QString::fromStdString(made), targetPath)) {
    QFile::remove(targetPath);
    return ConversionResult::kFailed;
  }
  return ConversionResult::kConverted;
}

bool LibreOfficeConverter::Available() const {
  return !program_.empty() && QFileInfo(QString::fromStdString(program_)).isExecutable();
}

}  // namespace korva
