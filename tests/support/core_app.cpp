// The QCoreApplication of a test binary without widgets (processes, sockets
// and translations need one): created when the binary starts. Linking
// korva_core_testing is enough; nothing needs to call it.
#include <QCoreApplication>

namespace korva::test {
namespace {

QCoreApplication* CreateCoreApp() {
  static int argc = 1;
  static char arg0[] = "korva_test";
  static char* argv[] = {arg0, nullptr};
  return new QCoreApplication(argc, argv);
}

QCoreApplication* created = CreateCoreApp();

}  // namespace
}  // namespace korva::test
