// What the main window shows of the record group: the caption names the
// group chosen, the choices that cannot be taken look unavailable, and a
// search handed over by the calling workstation is named with the number
// of records it finds, since it is what a print run then prints.
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/batch_form.h"
#include "batch/message_numbers.h"
#include "batch/record_group.h"
#include "link/server_link.h"
#include "widgets/qt_text.h"

namespace korva {

QString TBatchForm::GroupCaption() const {
  if (settings_.curMfn >= 1) return Q(Message(msg::kCurrentRecordCaption));
  int pageCaption = settings_.option == 1 ? msg::kStatPageCaption : msg::kPrintPageCaption;
  QString page = Q(Message(pageCaption));
  QString group;
  switch (ui_.ModeButtons->checkedId()) {
    case kMarkedRecords:
      group = Q(Message(msg::kMarkedCaption)) + " (" + QString::number(settings_.marked) + ")";
      break;
    case kMarkedRecordsMinus:
      group = tr("Все документы базы, кроме отмеченных (%1)").arg(settings_.marked);
      break;
    case kNumberRange:
      group =
          Q(Message(msg::kRangeCaption)) + " " + ui_.EditMin->text() + "–" + ui_.EditMax->text();
      break;
    default:
      group = Q(Message(msg::kAllOfDatabase));
  }
  return page + " - " + group;
}

void TBatchForm::ShowGroupChoices() {
  // Marked records are a choice only when the calling workstation handed
  // some over; otherwise the items say so by looking unavailable.
  bool marked = settings_.marked > 0;
  for (int item : {kMarkedRecords, kMarkedRecordsMinus}) {
    QAbstractButton* button = ui_.ModeButtons->button(item);
    button->setEnabled(marked);
    if (!marked && button->isChecked()) ui_.ModeButtons->button(kAllRecords)->setChecked(true);
  }
  ui_.ModeButtons->button(kMarkedRecordsMinus)
      ->setToolTip(
          tr("Печатаются все документы базы, кроме отмеченных (%1)").arg(settings_.marked));
  caption_ = GroupCaption();
  setWindowTitle(caption_);
}

void TBatchForm::ShowHandedOverSearch() {
  ui_.SearchLabel->hide();
  GroupChoice choice;
  choice.searchRestricts = settings_.mode == 1;
  choice.sexp = settings_.sexp;
  RecordGroup group;
  if (!BuildRecordGroup(choice, group) || group.searchExpression.empty()) return;
  QString text =
      tr("Группу ограничивает поиск, переданный программе: %1").arg(Q(group.searchExpression));
  if (group.sequential.format.empty()) {
    // The pre-check's question, asked once now so the librarian sees the count.
    ResultList found;
    if (services_.link.SearchRecords(settings_.dbname, group.searchExpression, 0, 0, "", found) ==
            ServerLink::kValid &&
        found.size() > 1)
      text += " — " + tr("найдено документов: %1").arg(DecimalOrZero(found[1].text));
  }
  if (settings_.marked > 0) text += "\n" + tr("Отмеченные документы при поиске не используются.");
  ui_.SearchLabel->setText(text);
  ui_.SearchLabel->show();
}

}  // namespace korva
