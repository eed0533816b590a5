// Which services the Linux bar runs with: the X11 ones, or on a wlroots
// compositor the Wayland keyboard and window services with the X11 bar window.
//
// A Wayland session (WAYLAND_DISPLAY set) gets the Wayland services where the
// compositor offers the virtual keyboard and the toplevel manager;
// KEYSTRIP_BACKEND=x11 keeps the X11 services. A compositor that cannot be
// reached or lacks those protocols leaves the bar on X11, and the bar says so
// once on standard error.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/x11/x11_platform.h"

namespace keystrip::wayland {

class WaylandServices;

// True when the environment asks for a Wayland session (WAYLAND_DISPLAY set,
// KEYSTRIP_BACKEND not x11).
bool WaylandSessionWanted();

class LinuxServices {
public:
    explicit LinuxServices(x11::X11Platform& x11);
    ~LinuxServices();
    LinuxServices(const LinuxServices&) = delete;
    LinuxServices& operator=(const LinuxServices&) = delete;

    Platform Services();
    // True when the bar is a layer surface of the compositor.
    bool HasLayerBar() const;
    // As the bar ends on a signal, also in the middle of a click: no key stays pressed.
    void GiveBack();

private:
    x11::X11Platform& x11_;
    std::unique_ptr<WaylandServices> wayland_;  // null on X11
};

}  // namespace keystrip::wayland
