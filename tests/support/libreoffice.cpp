#include "support/libreoffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/files.h"

namespace korva::test {

namespace {
QString SofficePath() {
  return QStandardPaths::findExecutable("soffice");
}
}  // namespace

bool HaveLibreOffice() {
  return !SofficePath().isEmpty();
}

bool HaveLibreOfficeCalc() {
  QString soffice = SofficePath();
  if (soffice.isEmpty()) return false;
  QDir program = QFileInfo(QFileInfo(soffice).canonicalFilePath()).dir();
  return program.exists("libsclo.so");
}

std::optional<std::vector<std::string>> LibreOfficeTexts(
    const std::vector<std::filesystem::path>& documents) {
  QString soffice = SofficePath();
  QTemporaryDir dir;
  if (soffice.isEmpty() || !dir.isValid()) return std::nullopt;
  // Each conversion has a profile of its own: parallel tests would otherwise
  // wait for each other's profile lock or fail on it.
  QStringList args = {"-env:UserInstallation=file://" + dir.path() + "/profile",
                      "--headless",
                      "--convert-to",
                      "txt:Text (encoded):UTF8",
                      "--outdir",
                      dir.path()};
  for (const std::filesystem::path& document : documents)
    args << QString::fromStdString(document.string());
  QProcess convert;
  convert.start(soffice, args);
  // A first start on a loaded machine builds the profile and takes a while.
  if (!convert.waitForFinished(180000)) return std::nullopt;
  std::vector<std::string> texts;
  for (const std::filesystem::path& document : documents) {
    std::filesystem::path text =
        std::filesystem::path(dir.path().toStdString()) /
        std::filesystem::path(document.filename()).replace_extension(".txt");
    if (!std::filesystem::exists(text)) return std::nullopt;
    texts.push_back(ReadFileBytes(text));
  }
  return texts;
}

std::optional<std::string> LibreOfficeText(const std::filesystem::path& document) {
  std::optional<std::vector<std::string>> texts = LibreOfficeTexts({document});
  if (!texts) return std::nullopt;
  return std::move(texts->front());
}

}  // namespace korva::test
