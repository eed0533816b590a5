#include "platform/x11/windows/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <vector>

#include "platform/x11/session/termination.h"
#include "platform/x11/session/x11_session.h"
#include "platform/x11/windows/x11_windows.h"

namespace keystrip::x11 {
namespace {

// _NET_FRAME_EXTENTS holds left, right, top and bottom.
bool ParseFrameExtents(const std::vector<unsigned long>& values, FrameExtents& extents) {
    if (values.size() != 4) return false;
    extents = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
               static_cast<int>(values[3])};
    return true;
}

}  // namespace

bool ReadFrameExtents(Window window, FrameExtents& extents) {
    return ParseFrameExtents(CardinalProperty(window, AtomOf("_NET_FRAME_EXTENTS"), XA_CARDINAL), extents);
}

FrameExtents RequestedFrameExtents() {
    using Clock = std::chrono::steady_clock;
    FrameExtents extents;
    Display* display = TheDisplay();
    if (!HasWindowManager()) return extents;
    const Window probe = XCreateSimpleWindow(display, RootOfScreen(), 0, 0, 100, 100, 0, 0, 0);
    SendRootMessage(probe, AtomOf("_NET_REQUEST_FRAME_EXTENTS"), 0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(300);
    while (!ReadFrameExtents(probe, extents) && Clock::now() < deadline) Nap(std::chrono::milliseconds(2));
    XDestroyWindow(display, probe);
    XFlush(display);
    return extents;
}

void RequestWindowState(Window window, const char* state, bool on) {
    SendRootMessage(window, AtomOf("_NET_WM_STATE"), on ? 1 : 0, static_cast<long>(AtomOf(state)), 0, 1);
}

bool IsOnScreen(Window window) {
    XWindowAttributes attributes;
    ErrorTrap trap;
    return XGetWindowAttributes(TheDisplay(), window, &attributes) && attributes.map_state == IsViewable;
}

void SetAcceptsFocus(Window window, bool accepts) {
    Display* display = TheDisplay();
    XWMHints* hints = XGetWMHints(display, window);
    if (!hints) hints = XAllocWMHints();
    if (!hints) return;
    hints->flags |= InputHint;
    hints->input = accepts ? True : False;
    XSetWMHints(display, window, hints);
    XFree(hints);
    XSync(display, False);
}

bool AcceptsFocus(Window window) {
    ErrorTrap trap;
    XWMHints* hints = XGetWMHints(TheDisplay(), window);
    const bool accepts = !hints || !(hints->flags & InputHint) || hints->input;
    if (hints) XFree(hints);
    return accepts;
}

bool HasFocus(Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(TheDisplay(), &focus, &revert);
    return focus == window;
}

bool IsIconic(Window window) {
    const Atom wmState = AtomOf("WM_STATE");
    const std::vector<unsigned long> state = CardinalProperty(window, wmState, wmState);
    return !state.empty() && state[0] == IconicState;
}

}  // namespace keystrip::x11
