// Whether the window has somewhere to appear. Without a display, Qt's
// platform plugin stops the program with an error about plugins that says
// nothing to a user who only forgot --batch; the start asks this first.
#pragma once

#include <string_view>

namespace korva {

// On Linux: neither DISPLAY nor WAYLAND_DISPLAY is set, and QT_QPA_PLATFORM
// is unset or names only display servers (xcb, wayland…). A platform that
// draws elsewhere (offscreen, minimal, vnc, eglfs…) needs no display.
bool DisplayMissing(std::string_view display, std::string_view waylandDisplay,
                    std::string_view platform);

// The same over the process's environment; false off Linux.
bool DisplayMissing();

}  // namespace korva
