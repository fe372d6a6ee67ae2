// The workstation's file dialog offscreen: the formats as filters, RTF
// first, and a name typed without an extension taking the chosen filter's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "app/gui_services.h"
#include "batch/document_format.h"
#include "support/offscreen_app.h"

namespace korva {
namespace {

// Looks among the top-level widgets for the visible file dialog; it returns null until the dialog
// is shown, and the timer callback then leaves everything alone.
QFileDialog* OpenFileDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Each case picks a filter by its index and types a name. The expected file lies in the temporary
// directory, so the dialog never touches a real folder. Index 4 is the HTML entry of the five
// filters checked below.
TEST(FileSaveDialogTest, FiltersInOrderAndTheChosenFiltersExtension) {
  QTemporaryDir dir;
  struct Case {
    int filter;
    QString typed;
    QString file;
  } cases[] = {
      {0, "report", "report.rtf"},
      {1, "report", "report.pdf"},
      {4, "report", "report.html"},
      {1, "report.odt", "report.odt"},  // a typed extension stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString() + " with filter " + std::to_string(c.filter));
    QStringList shownFilters;
    // Queued before Choose is called, so it fires from the event loop once the dialog is up and
    // drives it while Choose waits.
    QTimer::singleShot(0, [&] {
      QFileDialog* dialog = OpenFileDialog();
      if (!dialog) return;
      shownFilters = dialog->nameFilters();
      // As a person would: the filter from the list, then the name.
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      if (types) {
        types->setCurrentIndex(c.filter);
        // setCurrentIndex alone does not emit activated, the signal Qt sends on a user's choice,
        // so both activation signals are emitted by hand to make the dialog switch filters.
        emit types->activated(c.filter);
        emit types->textActivated(types->itemText(c.filter));
      }
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(c.typed);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    FileSaveDialog chooser;
    SaveDialogOptions options;
    options.initialDirectory = dir.path().toStdString();
    options.filter = DocumentFilter();
    std::optional<std::string> chosen = chooser.Choose(options);
    EXPECT_EQ(shownFilters, (QStringList{"File RTF (*.rtf)", "File PDF (*.pdf)", "File ODT (*.odt)",
                                         "File DOCX (*.docx)", "File HTML (*.html)"}));
    ASSERT_TRUE(chosen);
    // For {1, "report"}, filter 1 is PDF, so ".pdf" is appended. For {1, "report.odt"}, the typed
    // extension wins over the PDF filter.
    EXPECT_EQ(*chosen, (dir.path() + "/" + c.file).toStdString());
    EXPECT_EQ(chooser.FilterIndex(), c.filter);
  }
}

}  // namespace
}  // namespace korva
