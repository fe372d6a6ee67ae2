/*
 * Shows the attached worksheet forms modally over the caller's record: each question fills a
 * form's settings, runs it through Run, and detaches the record again.
 */
#include "app/window_worksheets.h"

#include "dialogs/ws_form.h"
#include "dialogs/wss_form.h"

namespace korva {

void WindowWorksheets::Attach(TWsForm* worksheet, TWSSForm* subfields, FormatEngine* formats,
                              int blockSize, std::string caption) {
  worksheet_ = worksheet;
  subfields_ = subfields;
  formats_ = formats;
  blockSize_ = blockSize;
  caption_ = std::move(caption);
}

bool WindowWorksheets::AskWorksheet(const WorksheetQuestion& question, TDbRecord& record,
                                    std::vector<std::string>& values) {
  // Cleared first, so every false return leaves no values.
  values.clear();
  if (!worksheet_ || !formats_) return false;
  TWsForm& form = *worksheet_;
  form.setWindowTitle(QString::fromStdString(caption_));
  form.SetFileName(question.file);
  form.SetDatabase(question.database);
  form.SetDefaultsTag(question.tag);
  form.SetPreviousAnswers(question.previousAnswers);
  form.SetMode(1);
  form.SetBlockSize(blockSize_);
  form.SetFormatter(FormatterOver(*formats_, question.database));
  // The form sees the caller's record only while it runs; it is reset to null afterwards so the
  // form holds no pointer to it past this call.
  form.SetRecord(&record);
  bool ok = Run(form) == QDialog::Accepted;
  form.SetRecord(nullptr);
  if (ok) values = form.Values();
  return ok;
}

bool WindowWorksheets::AskSubfieldWorksheet(const WorksheetQuestion& question, TDbRecord& record) {
  // This form takes no formatter, so only the subfield form must be attached.
  if (!subfields_) return false;
  TWSSForm& form = *subfields_;
  form.setWindowTitle(QString::fromStdString(caption_));
  form.SetFileName(question.file);
  form.SetDatabase(question.database);
  form.SetTag(question.tag);
  form.SetOccurrence(question.occurrence);
  form.SetBlockSize(blockSize_);
  form.SetRecord(&record);
  bool ok = Run(form) == QDialog::Accepted;
  form.SetRecord(nullptr);
  return ok;
}

}  // namespace korva
