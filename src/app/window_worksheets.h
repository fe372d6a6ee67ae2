// The window's answer to a run's worksheets: TWsForm and TWSSForm, shown
// modally over the run's record. The windows are the workstation's (created
// once, after the main window); until they are attached a run that needs
// one stops with a message.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "batch/worksheet_service.h"

namespace korva {

class FormatEngine;
class TWSSForm;
class TWsForm;

class WindowWorksheets : public WorksheetService {
 public:
  // Everything is borrowed and must outlive this object.
  void Attach(TWsForm* worksheet, TWSSForm* subfields, FormatEngine* formats, int blockSize,
              std::string caption);

  bool AskWorksheet(const WorksheetQuestion& question, TDbRecord& record,
                    std::vector<std::string>& values) override;
  bool AskSubfieldWorksheet(const WorksheetQuestion& question, TDbRecord& record) override;

  // The windows' modal run (their exec() unless a test answers instead).
  std::function<int(QDialog&)> runDialog;

 private:
  int Run(QDialog& dialog) { return runDialog ? runDialog(dialog) : dialog.exec(); }

  TWsForm* worksheet_ = nullptr;
  TWSSForm* subfields_ = nullptr;
  FormatEngine* formats_ = nullptr;
  int blockSize_ = 10;
  std::string caption_;
};

}  // namespace korva
