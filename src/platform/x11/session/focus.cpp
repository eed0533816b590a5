/*
 * Finds the top-level client window that holds the keyboard focus. FocusedClient asks the server
 * for the focus window, and ClientWindowOf walks up through XQueryTree parents until a window
 * carries WM_STATE or is a direct child of the root.
 */
#include "platform/x11/session/focus.h"

#include "platform/x11/session/window_properties.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

Window FocusedWindow(Display* display) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

Window ClientWindowOf(X11Session& session, Window window) {
    Display* display = session.RawConnection();
    if (!display) return None;
    const Window root = session.Root();
    const Atom wmState = session.AtomOf("WM_STATE");
    ErrorTrap trap(display);
    // None, PointerRoot and the root itself name no client, so the walk gives None for them.
    while (window != None && window != PointerRoot && window != root) {
        if (!CardinalProperty(display, window, wmState, wmState).empty()) return window;
        Window treeRoot = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &treeRoot, &parent, &children, &count)) return None;
        if (children) XFree(children);
        // With no window manager marking WM_STATE, the root's direct child is taken as the client.
        if (parent == root) return window;
        window = parent;
    }
    return None;
}

Window FocusedClient(X11Session& session) {
    return ClientWindowOf(session, FocusedWindow(session.RawConnection()));
}

}  // namespace keystrip::x11
