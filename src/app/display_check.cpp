/*
 * Decides whether the window would have no display to appear on. The three-argument form judges
 * the values it is given, and the form without arguments passes it the process's DISPLAY,
 * WAYLAND_DISPLAY and QT_QPA_PLATFORM on Linux.
 */
#include "app/display_check.h"

#include <QString>
#include <QtGlobal>
#include <string>

namespace korva {
namespace {

// A platform that needs a display server to connect to.
bool NeedsDisplayServer(std::string_view name) {
  // Comparing the first seven characters also accepts names such as "wayland-egl".
  return name == "xcb" || name.substr(0, 7) == "wayland";
}

}  // namespace

bool DisplayMissing(std::string_view display, std::string_view waylandDisplay,
                    std::string_view platform) {
  if (!display.empty() || !waylandDisplay.empty()) return false;
  // "wayland;xcb" is a list of choices, each perhaps with ":options".
  while (!platform.empty()) {
    size_t end = platform.find(';');
    std::string_view choice = platform.substr(0, end);
    choice = choice.substr(0, choice.find(':'));
    // One choice that draws elsewhere is enough: "offscreen;xcb" gives false. Empty choices, as in
    // "xcb;;", are skipped, and an empty platform list gives true.
    if (!choice.empty() && !NeedsDisplayServer(choice)) return false;
    platform = end == std::string_view::npos ? std::string_view() : platform.substr(end + 1);
  }
  return true;
}

bool DisplayMissing() {
#if defined(Q_OS_LINUX)
  std::string display = qEnvironmentVariable("DISPLAY").toStdString();
  std::string wayland = qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
  std::string platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
  return DisplayMissing(display, wayland, platform);
#else
  return false;
#endif
}

}  // namespace korva
