/*
 * Implements the window service on X11: it lists client windows front to back, reads their titles
 * and classes, and activates or closes a window. When a live window manager is detected, the list
 * comes from its stacking property and activation is a request to it. Otherwise the list comes
 * from the root's children, and the window is raised and focused directly. Activate and
 * RequestClose block after their request, polling with a deadline until the focus arrives or the
 * window is gone. Titles are returned in cp1252, converted from UTF-8.
 */
#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/x11/x11_display.h"
#include "text/cp1252.h"

namespace keystrip::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// How long a close request may take to end the window.
constexpr auto kCloseWait = std::chrono::seconds(4);

bool Exists(Window window) {
    XWindowAttributes attributes;
    ErrorTrap trap;
    const Status status = XGetWindowAttributes(TheDisplay(), window, &attributes);
    // A window that has been destroyed makes the query fail, which shows as a trapped error or a
    // zero status, so both are checked.
    return !trap.Failed() && status != 0;
}

// True when focus is the window or lies inside it.
bool FocusIsIn(Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(TheDisplay(), &focus, &revert);
    ErrorTrap trap;
    // None and PointerRoot name no particular window, so focus in either state never counts as
    // inside.
    while (focus != None && focus != PointerRoot) {
        if (focus == window) return true;
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(TheDisplay(), focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        // Reaching a child of the root means the top-level ancestor was passed without a match.
        if (parent == root) return false;
        focus = parent;
    }
    return false;
}

// ICCCM WM_STATE: 0 withdrawn, 1 normal, 3 iconic.
long WmState(Window window) {
    const Atom wmState = AtomOf("WM_STATE");
    std::vector<unsigned long> state = CardinalProperty(window, wmState, wmState);
    // A window without WM_STATE reads as 0, so it is treated as withdrawn.
    return state.empty() ? 0 : static_cast<long>(state[0]);
}

}  // namespace

bool HasWindowManager() {
    std::vector<unsigned long> check =
        CardinalProperty(RootOfScreen(), AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
    // The property can outlive the manager that set it, so the window it names must also still
    // exist.
    return !check.empty() && check[0] != None && Exists(check[0]);
}

std::vector<Window> ClientWindowsFrontToBack() {
    std::vector<Window> windows;
    Display* display = TheDisplay();
    if (!display) return windows;
    if (HasWindowManager()) {
        for (unsigned long window :
             CardinalProperty(RootOfScreen(), AtomOf("_NET_CLIENT_LIST_STACKING"), XA_WINDOW)) {
            windows.push_back(window);
        }
        // The stacking list runs bottom to top, so it is reversed; for example, [A, B, C] becomes
        // C, B, A, with C the frontmost.
        std::reverse(windows.begin(), windows.end());
        return windows;
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, RootOfScreen(), &root, &parent, &children, &count)) {
        // XQueryTree also lists children bottom to top, so they are read from the last one back.
        for (unsigned int i = count; i > 0; --i) windows.push_back(children[i - 1]);
        if (children) XFree(children);
    }
    return windows;
}

std::string WindowTitle(Window window) {
    Display* display = TheDisplay();
    if (!display || window == None) return {};
    std::string utf8 = TextProperty(window, AtomOf("_NET_WM_NAME"), AtomOf("UTF8_STRING"));
    // The fallback is the older WM_NAME property, converted to UTF-8 in the client's locale.
    if (utf8.empty()) {
        XTextProperty property{};
        ErrorTrap trap;
        if (XGetWMName(display, window, &property) && property.value) {
            char** list = nullptr;
            int count = 0;
            // A positive result counts characters that could not be converted, and the text is
            // still used.
            if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
                if (count > 0 && list[0]) utf8 = list[0];
                XFreeStringList(list);
            }
            XFree(property.value);
        }
    }
    return cp1252::FromUtf8(utf8);
}

std::string WindowClass(Window window) {
    XClassHint hint{};
    std::string result;
    ErrorTrap trap;
    if (XGetClassHint(TheDisplay(), window, &hint)) {
        // Only the class part of the hint is kept, but both strings are freed.
        if (hint.res_class) result = hint.res_class;
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    return result;
}

void X11Windows::EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) {
    for (Window window : ClientWindowsFrontToBack()) {
        // A visitor that returns false stops the walk at that window.
        if (!visit(window)) return;
    }
}

bool X11Windows::IsWindow(WindowHandle window) { return window != 0 && TheDisplay() && Exists(window); }

int X11Windows::TitleLength(WindowHandle window) {
    // The length is in cp1252 bytes, and a vanished window gives 0.
    return IsWindow(window) ? static_cast<int>(WindowTitle(window).size()) : 0;
}

std::string X11Windows::Title(WindowHandle window, int maxLength) {
    if (maxLength <= 0 || !IsWindow(window)) return {};
    std::string title = WindowTitle(window);
    // Truncation is by bytes; for example, "Notepad" with maxLength 5 becomes "Notep".
    if (static_cast<int>(title.size()) > maxLength) title.resize(maxLength);
    return title;
}

void X11Windows::Activate(WindowHandle handle) {
    Display* display = TheDisplay();
    if (!display || !IsWindow(handle)) return;
    const Window window = handle;
    const bool managed = HasWindowManager();
    if (managed) {
        // Source indication 2: a pager, whose requests window managers carry out.
        SendRootMessage(window, AtomOf("_NET_ACTIVE_WINDOW"), 2, CurrentTime, 0);
    } else {
        ErrorTrap trap;
        XMapRaised(display, window);
        // The map is synced first, because focusing a window that is not yet viewable fails.
        XSync(display, False);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XSync(display, False);
    // The keys typed next must reach this window: wait for the focus to arrive,
    // unless the window is withdrawn and never will take it.
    if (managed && WmState(window) == 0) return;
    // Polls every millisecond and returns at the deadline whether or not the focus has arrived.
    const auto deadline = Clock::now() + kWindowManagerWait;
    while (!FocusIsIn(window) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The first match in front-to-back order is the frontmost window of that class, and the class must
// match exactly.
Window X11Windows::FindByClassAndTitle(const std::string& windowClass, const std::string& title,
                                       bool anyTitle) {
    if (!TheDisplay()) return None;
    for (Window window : ClientWindowsFrontToBack()) {
        if (WindowClass(window) != windowClass) continue;
        if (anyTitle || WindowTitle(window) == title) return window;
    }
    return None;
}

bool X11Windows::ActivateRunningInstance(const std::string& windowClass, const std::string& title) {
    // An empty title accepts any title of the class.
    const Window window = FindByClassAndTitle(windowClass, title, title.empty());
    if (window == None) return false;
    Activate(window);
    return true;
}

WindowHandle X11Windows::FindWindow(const std::string& windowClass, const std::string& title) {
    // The title is always compared, so an empty title finds only windows whose title is empty.
    return FindByClassAndTitle(windowClass, title, false);
}

void X11Windows::RequestClose(WindowHandle handle) {
    Display* display = TheDisplay();
    if (!display || !IsWindow(handle)) return;
    // This is the WM_DELETE_WINDOW protocol message, sent straight to the window rather than to
    // the window manager.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = handle;
    event.xclient.message_type = AtomOf("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(AtomOf("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    {
        ErrorTrap trap;
        XSendEvent(display, handle, False, NoEventMask, &event);
    }
    // Waits up to kCloseWait, polling every 5 ms, and returns whether or not the window has
    // closed.
    const auto deadline = Clock::now() + kCloseWait;
    while (IsWindow(handle) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace keystrip::x11
