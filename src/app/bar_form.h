// TBarForm: a small borderless window with one edit box. Enter closes it
// with the OK result; Escape empties the box and closes it with Cancel.
#pragma once

#include <QDialog>

class QLineEdit;

namespace korva {

class TBarForm : public QDialog {
  Q_OBJECT

 public:
  explicit TBarForm(QWidget* parent = nullptr);
  QLineEdit* BarEdit = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace korva
