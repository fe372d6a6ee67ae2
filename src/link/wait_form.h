// TWaitForm: the window that shows a running exchange. It stays 1x1 pixel
// (present but unseen) for the first seconds and grows to its full size,
// centred over the window that was active, only when the server takes
// longer; its button asks the link to abort. All decisions are the link's.
#pragma once

#include <QDialog>
#include <QPointer>

#include "link/wait_view.h"

class QProgressBar;
class QPushButton;

namespace korva {

class LinkExchange;

class TWaitForm : public QDialog, public WaitView {
  Q_OBJECT

 public:
  // Attaches itself to the link as its wait view; the link must outlive it.
  explicit TWaitForm(LinkExchange& link, QWidget* parent = nullptr);
  ~TWaitForm() override;

  QPushButton* BitBtnWait() const { return bitBtnWait_; }
  QProgressBar* ProgressBarWait() const { return progressBarWait_; }

  void BeginExchange() override;
  void EndExchange() override;
  void Shrink() override;
  void Reveal(bool show) override;
  void SetProgress(int value) override;
  void RunModal() override;
  void EndModal() override;
  void CloseWindow() override;

  // Where the window goes over `owner`: halves truncated toward zero.
  static QPoint CentredOver(const QRect& owner, const QSize& size);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TerminatorButtonClick();

  LinkExchange& link_;
  QPushButton* bitBtnWait_;
  QProgressBar* progressBarWait_;
  QPointer<QWidget> owner_;
  bool ownerDisabled_ = false;
  bool endRequested_ = false;
};

}  // namespace korva
