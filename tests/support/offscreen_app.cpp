#include "support/offscreen_app.h"

#include <QApplication>

// Fontconfig keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace korva::test {

QApplication& OffscreenApp() {
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "korva_widget_test";
    static char* argv[] = {arg0, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Widgets need the application before the first test constructs any.
static QApplication& created = OffscreenApp();

}  // namespace korva::test
