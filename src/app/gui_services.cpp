#include "app/gui_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace korva {
namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A long path holds no blank to wrap at, and the box would grow as wide as
// the path; a zero-width space after each separator lets the line break
// between folder names, never inside one.
QString Wrappable(std::string_view text) {
  QString out = Q(text);
  for (qsizetype i = out.size(); i-- > 0;)
    if ((out[i] == '/' || out[i] == '\\') && i + 1 < out.size() && !out[i + 1].isSpace())
      out.insert(i + 1, QChar(0x200B));
  return out;
}

QMessageBox::Icon BoxIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::kQuestion:
      return QMessageBox::Question;
    case PromptIcon::kError:
      return QMessageBox::Critical;
    case PromptIcon::kInformation:
      return QMessageBox::Information;
    case PromptIcon::kExclamation:
    case PromptIcon::kWarning:
      return QMessageBox::Warning;
  }
  return QMessageBox::NoIcon;
}

// One translator per catalogue at a time, living as long as the application.
bool ReplaceTranslator(QTranslator*& installed, const QLocale& locale, const QString& name,
                       const QString& directory) {
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, name, "_", directory)) return false;
  installed = translator.release();
  QCoreApplication::installTranslator(installed);
  return true;
}

}  // namespace

bool InstallQtTranslations(const QLocale& locale) {
  static QTranslator* installed = nullptr;
  return ReplaceTranslator(installed, locale, "qtbase",
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool InstallProgramTranslations(const QLocale& locale) {
  static QTranslator* installed = nullptr;
  return ReplaceTranslator(installed, locale, "korvatab", ":/i18n");
}

bool MessageBoxPrompts::AskYesNo(std::string_view caption, std::string_view text) {
  QMessageBox box(QMessageBox::Question, Q(caption), Wrappable(text),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
}

void MessageBoxPrompts::ShowMessage(std::string_view caption, std::string_view text,
                                    PromptIcon icon) {
  QMessageBox box(BoxIcon(icon), Q(caption), Wrappable(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

std::optional<std::string> FileSaveDialog::Choose(const SaveDialogOptions& options) {
  QFileDialog dialog(QApplication::activeWindow(), Q(options.title), Q(options.initialDirectory));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(Q(options.defaultExtension));
  // "File RTF|*.rtf|File PDF|*.pdf": descriptions and patterns in turn.
  QStringList parts = Q(options.filter).split('|');
  QStringList filters;
  QStringList suffixes;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // The run core's filter texts are the fixed English ones; the person
    // reads them in the program's language.
    filters << QCoreApplication::translate("korva::DocumentFormat", parts[i].toUtf8().constData()) +
                   " (" + parts[i + 1] + ")";
    suffixes << parts[i + 1].section('.', -1);
  }
  dialog.setNameFilters(filters);
  // A name typed without an extension gets the one of the filter shown.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, &filters, &suffixes](const QString& filter) {
                     qsizetype index = filters.indexOf(filter);
                     if (index >= 0) dialog.setDefaultSuffix(suffixes[index]);
                   });
  // The deletion of an existing file is the caller's, with its own message.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!options.fileName.empty()) dialog.selectFile(Q(options.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  filterIndex_ = std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return dialog.selectedFiles().front().toStdString();
}

bool DesktopShellOpener::Open(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool BatchPrompts::AskYesNo(std::string_view, std::string_view) {
  return false;
}

bool BatchPrompts::AskRetry(std::string_view, std::string_view text) {
  // The link's questions are about the server; they say why a run gave up.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  return false;
}

void BatchPrompts::ShowMessage(std::string_view, std::string_view text, PromptIcon) {
  messages.emplace_back(text);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace korva
