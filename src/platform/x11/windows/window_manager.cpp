#include "platform/x11/windows/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/x11/session/client_messages.h"
#include "platform/x11/session/focus.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"
#include "platform/x11/session/x11_session.h"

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

bool ReadFrameExtents(X11Session& session, Window window, FrameExtents& extents) {
    return ParseFrameExtents(
        CardinalProperty(session.Connection(), window, session.AtomOf("_NET_FRAME_EXTENTS"), XA_CARDINAL),
        extents);
}

FrameExtents RequestedFrameExtents(X11Session& session) {
    FrameExtents extents;
    Display* display = session.Connection();
    if (!HasWindowManager(session)) return extents;
    const Window probe = XCreateSimpleWindow(display, session.Root(), 0, 0, 100, 100, 0, 0, 0);
    SendRootMessage(session, probe, session.AtomOf("_NET_REQUEST_FRAME_EXTENTS"), 0);
    WaitUntil([&] { return ReadFrameExtents(session, probe, extents); }, timeouts::kFrameExtents,
              WaitStep{std::chrono::milliseconds(2)});
    XDestroyWindow(display, probe);
    XFlush(display);
    return extents;
}

void RequestWindowState(X11Session& session, Window window, const char* state, bool on) {
    session.SendHeldKeyEvents();
    SendRootMessage(session, window, session.AtomOf("_NET_WM_STATE"), on ? 1 : 0,
                    static_cast<long>(session.AtomOf(state)), 0, 1);
}

bool IsOnScreen(X11Session& session, Window window) {
    Display* display = session.Connection();
    XWindowAttributes attributes;
    ErrorTrap trap(display);
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool WindowExists(X11Session& session, Window window) {
    Display* display = session.Connection();
    XWindowAttributes attributes;
    ErrorTrap trap(display);
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

void OwnInputHint::Set(X11Session& session, Window window, bool accepts) {
    Display* display = session.Connection();
    if (window != window_) {
        hints_ = XWMHints{};
        if (XWMHints* read = XGetWMHints(display, window)) {
            hints_ = *read;
            XFree(read);
        }
        window_ = window;
    }
    hints_.flags |= InputHint;
    hints_.input = accepts ? True : False;
    XSetWMHints(display, window, &hints_);
    XFlush(display);
}

bool AcceptsFocus(X11Session& session, Window window) {
    Display* display = session.Connection();
    ErrorTrap trap(display);
    XWMHints* hints = XGetWMHints(display, window);
    const bool accepts = !hints || !(hints->flags & InputHint) || hints->input;
    if (hints) XFree(hints);
    return accepts;
}

bool HasFocus(X11Session& session, Window window) { return FocusedWindow(session.Connection()) == window; }

bool IsIconic(X11Session& session, Window window) {
    const Atom wmState = session.AtomOf("WM_STATE");
    const std::vector<unsigned long> state = CardinalProperty(session.Connection(), window, wmState, wmState);
    return !state.empty() && state[0] == IconicState;
}

// The manager's check window, when the root names one.
Window CheckWindowOf(const FetchedProperty& rootCheck) {
    const std::vector<unsigned long> check = ItemsOf(rootCheck);
    return check.empty() ? None : check[0];
}

// True when the check window the root names exists: a manager is running.
bool IsCheckWindow(Window check, const FetchedProperty& itsCheck) {
    return check != None && itsCheck.windowExists;
}

PropertyRequest RootCheckRequest(X11Session& session) {
    return {session.Root(), session.AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW};
}

bool ManagerRuns(X11Session& session, const FetchedProperty& rootCheck) {
    const Window check = CheckWindowOf(rootCheck);
    return check != None &&
           IsCheckWindow(
               check, FetchProperties(session.Connection(),
                                      {{check, session.AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW}})[0]);
}

bool HasWindowManager(X11Session& session) {
    Display* display = session.Connection();
    return display && ManagerRuns(session, FetchProperties(display, {RootCheckRequest(session)})[0]);
}

ManagedWindows ReadManagedWindows(X11Session& session, Display* display) {
    const Window root = session.Root();
    const std::vector<FetchedProperty> properties = FetchProperties(
        display, {RootCheckRequest(session), {root, session.AtomOf("_NET_CLIENT_LIST_STACKING"), XA_WINDOW}});
    ManagedWindows managed;
    managed.check = CheckWindowOf(properties[0]);
    for (unsigned long window : ItemsOf(properties[1])) managed.frontToBack.push_back(window);
    std::reverse(managed.frontToBack.begin(), managed.frontToBack.end());
    return managed;
}

}  // namespace keystrip::x11
