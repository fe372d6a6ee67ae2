// The QApplication of a widget test binary: created when the binary starts,
// on the offscreen platform unless QT_QPA_PLATFORM names another. Linking
// korva_qt_testing is enough; nothing needs to call it.
#pragma once

class QApplication;

namespace korva::test {

QApplication& OffscreenApp();

}  // namespace korva::test
