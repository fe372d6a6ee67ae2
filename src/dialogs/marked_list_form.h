// The pieces the two multi-value pickers share: the mark column's pictures
// and the small window that lists the marked values and deletes the
// highlighted ones (TMultiMNUSelectForm for menus, TMultiTRMSelectForm for
// terms).
#pragma once

#include <QDialog>
#include <QStyledItemDelegate>
#include <functional>

#include "dialogs/dialog_env.h"
#include "dialogs/menu_rules.h"

class QListWidget;
class QPushButton;

namespace korva {

// Draws a mark cell: "1" as the marked picture (Image1), "0" as the
// unmarked one (Image0), centred; an empty cell (a row without an entry)
// stays empty.
class MarkDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  static QPixmap Image0();
  static QPixmap Image1();
};

// The marked values in marking order; DeleteBitBtn removes every
// highlighted one and tells the owner which keys went, so it can clear
// their marks.
class MarkedListForm : public QDialog {
  Q_OBJECT

 public:
  MarkedListForm(const DialogEnv& env, MarkedValues& marked, QWidget* parent = nullptr);

  // Called with the keys just removed.
  void SetOnDeleted(std::function<void(const std::vector<std::string>&)> onDeleted) {
    onDeleted_ = std::move(onDeleted);
  }
  void FormShow();
  void DeleteBitBtnClick();

  QListWidget* MNUSelectListBox() const { return list_; }
  QPushButton* OKBitBtn() const { return ok_; }
  QPushButton* DeleteBitBtn() const { return delete_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MarkedValues& marked_;
  QListWidget* list_;
  QPushButton* ok_;
  QPushButton* delete_;
  std::function<void(const std::vector<std::string>&)> onDeleted_;
};

class TMultiMNUSelectForm : public MarkedListForm {
  Q_OBJECT
 public:
  TMultiMNUSelectForm(const DialogEnv& env, MarkedValues& marked, QWidget* parent = nullptr);
};

class TMultiTRMSelectForm : public MarkedListForm {
  Q_OBJECT
 public:
  TMultiTRMSelectForm(const DialogEnv& env, MarkedValues& marked, QWidget* parent = nullptr);
};

}  // namespace korva
