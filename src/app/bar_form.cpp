/*
 * A borderless dialog filled by one edit box, whose key handler turns Enter into accept and Escape
 * into an empty box plus reject, and passes every other key on.
 */
#include "app/bar_form.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korva {

TBarForm::TBarForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
  setObjectName("BarForm");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  BarEdit = new QLineEdit(this);
  BarEdit->setObjectName("BarEdit");
  layout->addWidget(BarEdit);
}

void TBarForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // The box is emptied before reject, so a caller reading BarEdit after Cancel gets no text.
    BarEdit->clear();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace korva
