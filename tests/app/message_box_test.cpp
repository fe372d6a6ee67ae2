// The program's message boxes and save dialog as a person meets them,
// offscreen: a message naming a long path wraps between folder names, not
// inside one, and the save dialog's format names are in the program's
// language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

#include "app/gui_services.h"
#include "batch/document_format.h"
#include "support/offscreen_app.h"

namespace korva {
namespace {

template <typename T>
T* OpenWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<T*>(w); window && window->isVisible()) return window;
  return nullptr;
}

TEST(MessageBoxTest, ALongPathWrapsBetweenFolderNames) {
  std::string path;
  for (int i = 0; i < 12; ++i) path += "/a-rather-long-folder-name-" + std::to_string(i);
  path += "/report.rtf";
  const std::string text = "Не удалось записать файл " + path + ": нет прав на запись";
  QString shown;
  int labelWidth = 0, lines = 0;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = OpenWindow<QMessageBox>();
    if (!box) return;
    for (QLabel* label : box->findChildren<QLabel*>()) {
      if (!label->text().contains("report.rtf")) continue;
      shown = label->text();
      labelWidth = label->width();
      lines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
    }
    box->accept();
  });
  MessageBoxPrompts prompts;
  prompts.ShowMessage("Внимание", text, PromptIcon::kError);
  ASSERT_FALSE(shown.isEmpty());
  // The text reads as it was written, and every folder name stays whole.
  QString plain = shown;
  plain.remove(QChar(0x200B));
  EXPECT_EQ(plain.toStdString(), text);
  for (const QString& piece : shown.split(QChar(0x200B)))
    EXPECT_TRUE(piece.endsWith('/') || piece.endsWith("прав на запись")) << piece.toStdString();
  // Wrapped into several lines of a box narrower than the path.
  EXPECT_GT(lines, 1);
  QFontMetrics metrics(QApplication::font());
  EXPECT_LT(labelWidth, metrics.horizontalAdvance(QString::fromStdString(path)));
}

TEST(MessageBoxTest, SaveDialogFiltersInTheProgramsLanguage) {
  struct Case {
    QLocale locale;
    QString first, last;
  } cases[] = {
      {QLocale(QLocale::Russian, QLocale::Russia), "Файл RTF (*.rtf)", "Файл CSV (*.csv)"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "RTF file (*.rtf)", "CSV file (*.csv)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    ASSERT_TRUE(InstallProgramTranslations(c.locale));
    QStringList shown;
    QTimer::singleShot(0, [&] {
      if (QFileDialog* dialog = OpenWindow<QFileDialog>()) {
        shown = dialog->nameFilters();
        dialog->reject();
      }
    });
    FileSaveDialog chooser;
    SaveDialogOptions options;
    options.filter = DocumentFilter(true);
    EXPECT_FALSE(chooser.Choose(options));
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown.front(), c.first);
    EXPECT_EQ(shown.back(), c.last);
  }
  InstallProgramTranslations(QLocale::c());
}

}  // namespace
}  // namespace korva
