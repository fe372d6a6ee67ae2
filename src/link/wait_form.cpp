/*
 * Implements the wait view as a Qt dialog driven entirely by the link. The constructor registers
 * the dialog with the link and the destructor unregisters it, so the link reaches it only while it
 * exists. During an exchange the link calls BeginExchange to disable the active window, then
 * Shrink or Reveal and SetProgress, then RunModal, which blocks in the dialog's loop until
 * EndModal. EndExchange re-enables the window afterwards. Only the abort button talks back to the
 * link; Escape is swallowed.
 */
#include "link/wait_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/link_exchange.h"

namespace korva {

namespace {
// Size the dialog takes when Reveal runs; Shrink puts it back to 1x1.
constexpr int kFullWidth = 270;
constexpr int kFullHeight = 149;
}  // namespace

TWaitForm::TWaitForm(LinkExchange& link, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint),
      link_(link),
      bitBtnWait_(new QPushButton(tr("Прервать"), this)),
      progressBarWait_(new QProgressBar(this)) {
  setObjectName("TWaitForm");
  setWindowTitle(tr("Ожидание ответа от сервера"));
  bitBtnWait_->setObjectName("BitBtnWait");
  progressBarWait_->setObjectName("ProgressBarWait");
  progressBarWait_->setRange(0, 100);
  progressBarWait_->setValue(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(progressBarWait_);
  layout->addWidget(bitBtnWait_);
  connect(bitBtnWait_, &QPushButton::clicked, this, &TWaitForm::TerminatorButtonClick);
  // Starting at 1x1 means that an exchange that ends quickly never shows a visible window.
  setMinimumSize(1, 1);
  resize(1, 1);
  link_.SetWaitView(this);
}

TWaitForm::~TWaitForm() {
  link_.SetWaitView(nullptr);
}

// Example: an owner at (100,50) sized 801x400 and a dialog of 270x149 give x = 100+400-135 = 365
// and y = 50+200-74 = 176.
QPoint TWaitForm::CentredOver(const QRect& owner, const QSize& size) {
  return {owner.left() + owner.width() / 2 - size.width() / 2,
          owner.top() + owner.height() / 2 - size.height() / 2};
}

void TWaitForm::BeginExchange() {
  owner_ = QApplication::activeWindow();
  ownerDisabled_ = false;
  // Nothing is disabled when no window is active, when the active window is this dialog, or when
  // it is already disabled. ownerDisabled_ then stays false, so EndExchange leaves that window as
  // it found it.
  if (owner_ && owner_ != this && owner_->isEnabled()) {
    owner_->setEnabled(false);
    ownerDisabled_ = true;
  }
}

void TWaitForm::EndExchange() {
  if (owner_ && ownerDisabled_) {
    owner_->setEnabled(true);
    // Focus goes back only if the owner is the active window again; it is not taken from another
    // window.
    if (owner_->isActiveWindow()) owner_->setFocus();
  }
  ownerDisabled_ = false;
}

void TWaitForm::Shrink() {
  // The layout would otherwise insist on its minimum size.
  if (layout()) layout()->setSizeConstraint(QLayout::SetNoConstraint);
  resize(1, 1);
}

void TWaitForm::Reveal(bool show) {
  resize(kFullWidth, kFullHeight);
  // With no owner, or one already destroyed (the QPointer reads null), the dialog centres over a
  // rectangle of its own size at the origin. CentredOver((0,0) 270x149, 270x149) gives (0,0), the
  // top-left corner.
  QRect over = owner_ ? owner_->frameGeometry() : QRect(QPoint(0, 0), size());
  move(CentredOver(over, size()));
  if (show) this->show();
}

void TWaitForm::SetProgress(int value) {
  progressBarWait_->setValue(value);
}

void TWaitForm::RunModal() {
  endRequested_ = false;
  setModal(true);
  // An exchange may already be over before the loop starts; the queued call
  // then ends the loop on its first turn.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (endRequested_) done(0);
      },
      Qt::QueuedConnection);
  exec();
}

void TWaitForm::EndModal() {
  endRequested_ = true;
  // An unseen dialog is not ended here; the flag lets the call queued in RunModal end the loop as
  // soon as it starts.
  if (isVisible()) done(0);
}

void TWaitForm::CloseWindow() {
  hide();
}

void TWaitForm::TerminatorButtonClick() {
  link_.TerminatorButtonClick();
}

void TWaitForm::keyPressEvent(QKeyEvent* event) {
  // Escape would close the dialog behind the link's back; the abort button
  // is the way out.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

}  // namespace korva
