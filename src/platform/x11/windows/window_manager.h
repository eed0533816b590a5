// Top-level windows as the window manager handles them: whether one runs, the
// frame it adds (_NET_FRAME_EXTENTS), the states it is asked for (_NET_WM_STATE),
// the state it reports (WM_STATE) and the focus it may give. The calls take the
// session's connection, so key events held back go out first.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "platform/x11/session/window_properties.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

// The widths of the frame on each side of a window.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The frame extents the window manager has set on the window; false, with
// extents unchanged, while it has set none.
bool ReadFrameExtents(X11Session& session, Window window, FrameExtents& extents);

// The frame the window manager gives a window that has none yet, asked for with
// _NET_REQUEST_FRAME_EXTENTS on a window that is never shown; none without a
// window manager, or when it does not answer.
FrameExtents RequestedFrameExtents(X11Session& session);

// Asks the window manager to add or remove a state of the window, such as
// "_NET_WM_STATE_ABOVE".
void RequestWindowState(X11Session& session, Window window, const char* state, bool on);

// True when the window can be seen: it and its ancestors are mapped.
bool IsOnScreen(X11Session& session, Window window);
// False once the window is gone (another client may destroy it).
bool WindowExists(X11Session& session, Window window);

// True when the window manager reports the window iconic.
bool IsIconic(X11Session& session, Window window);

// Whether the window manager may give one of the bar's own windows the keyboard
// focus: the input field of its WM_HINTS (ICCCM's "no input" model when false, as
// the window takes part in no other focus protocol). Only this process changes
// its own windows' hints, so their other fields are read at the first change of
// a window and kept. The change is sent at once, before any later click reaches
// the window manager.
class OwnInputHint {
public:
    void Set(X11Session& session, Window window, bool accepts);

private:
    Window window_ = None;
    XWMHints hints_{};
};

// The input field of the window's WM_HINTS (true without one). The bar clears
// it while it types a click.
bool AcceptsFocus(X11Session& session, Window window);

// True when the keyboard focus is on the window.
bool HasFocus(X11Session& session, Window window);

// True when a window manager that follows EWMH is running: the root names its
// check window, and that window exists.
bool HasWindowManager(X11Session& session);
// The same, from the root's _NET_SUPPORTING_WM_CHECK as already read (one
// round trip more, to the check window).
bool ManagerRuns(X11Session& session, const FetchedProperty& rootCheck);
// The root's _NET_SUPPORTING_WM_CHECK, to be read with other properties.
PropertyRequest RootCheckRequest(X11Session& session);
// The manager's check window, when the root's _NET_SUPPORTING_WM_CHECK names one.
Window CheckWindowOf(const FetchedProperty& rootCheck);
// True when the check window the root names exists (as read with itsCheck).
bool IsCheckWindow(Window check, const FetchedProperty& itsCheck);

// What the root says of the manager, read in one round trip on the connection
// given: the check window it names (None without) and the windows the manager
// lists, front to back (_NET_CLIENT_LIST_STACKING from the top of the stack down).
struct ManagedWindows {
    Window check = None;
    std::vector<Window> frontToBack;
};
ManagedWindows ReadManagedWindows(X11Session& session, Display* display);

}  // namespace keystrip::x11
