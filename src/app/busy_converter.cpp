/*
 * Runs the inner converter on a worker thread while a modal busy dialog with an endless progress
 * bar is shown. A local event loop keeps the windows painting until the thread finishes. The
 * worker writes result and the caller reads it only after wait, so no lock is needed.
 */
#include "app/busy_converter.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace korva {

ConversionResult BusyConverter::Convert(const std::string& rtfPath, DocumentFormat format,
                                        const std::string& target) {
  QDialog busy(QApplication::activeWindow());
  busy.setObjectName("ConversionBusyForm");
  busy.setWindowTitle(QApplication::translate("korva::BusyConverter", "Преобразование документа"));
  busy.setWindowModality(Qt::ApplicationModal);
  // Nothing to press: the conversion has its own time limit.
  busy.setWindowFlags(busy.windowFlags() & ~Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(&busy);
  auto* label = new QLabel(
      QApplication::translate("korva::BusyConverter",
                              "LibreOffice преобразует документ; это займёт несколько секунд."),
      &busy);
  label->setObjectName("ConversionLabel");
  label->setWordWrap(true);
  auto* bar = new QProgressBar(&busy);
  bar->setObjectName("ConversionProgressBar");
  // A range of 0 to 0 makes the bar an endless busy indicator.
  bar->setRange(0, 0);
  layout->addWidget(label);
  layout->addWidget(bar);
  busy.setMinimumWidth(360);

  ConversionResult result = ConversionResult::kFailed;
  QEventLoop loop;
  std::unique_ptr<QThread> worker(
      QThread::create([&] { result = inner_.Convert(rtfPath, format, target); }));
  // finished comes from the worker thread, so quit is queued and runs inside loop.exec() even when
  // the conversion ends before exec starts.
  QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
  busy.show();
  worker->start();
  if (onBusyShown) onBusyShown(busy);
  // The busy window is modal: the windows paint, yet take no input meanwhile.
  loop.exec();
  // The thread must have ended before result is read and the thread object is destroyed.
  worker->wait();
  busy.hide();
  return result;
}

}  // namespace korva
