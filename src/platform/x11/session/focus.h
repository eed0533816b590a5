// Who has the keyboard, and the top-level client windows that windows belong to.
#pragma once

#include <X11/Xlib.h>

namespace keystrip::x11 {

class X11Session;

// The window that has the keyboard focus (None, PointerRoot or a window): the one
// question of the layer about the focus, asked on the connection given.
Window FocusedWindow(Display* display);
// The top-level client window that holds the window (the window manager's
// WM_STATE marks it, or without a manager the child of the root), or None.
Window ClientWindowOf(X11Session& session, Window window);
// The client window that has the focus now, or None.
Window FocusedClient(X11Session& session);

}  // namespace keystrip::x11
