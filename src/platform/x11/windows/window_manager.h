// The bar's top-level window as the window manager handles it: the frame it
// adds (_NET_FRAME_EXTENTS), the states it is asked for (_NET_WM_STATE) and the
// state it reports (WM_STATE).
#pragma once

#include <X11/Xlib.h>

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
bool ReadFrameExtents(Window window, FrameExtents& extents);

// The frame the window manager gives a window that has none yet, asked for with
// _NET_REQUEST_FRAME_EXTENTS on a window that is never shown; none without a
// window manager, or when it does not answer.
FrameExtents RequestedFrameExtents();

// Asks the window manager to add or remove a state of the window, such as
// "_NET_WM_STATE_ABOVE".
void RequestWindowState(Window window, const char* state, bool on);

// True when the window can be seen: it and its ancestors are mapped.
bool IsOnScreen(Window window);

// True when the window manager reports the window iconic.
bool IsIconic(Window window);

// Whether the window manager may give the window the keyboard focus: the input
// field of its WM_HINTS (ICCCM's "no input" model when false, as the window
// takes part in no other focus protocol). The server holds the new hints when
// this returns, so the window manager reads them before any later click.
void SetAcceptsFocus(Window window, bool accepts);

// The input field of the window's WM_HINTS (true without one). The bar clears
// it while it types a click.
bool AcceptsFocus(Window window);

// True when the keyboard focus is on the window.
bool HasFocus(Window window);

}  // namespace keystrip::x11
