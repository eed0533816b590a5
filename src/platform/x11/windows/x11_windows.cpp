#include "platform/x11/windows/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>

#include "platform/x11/session/client_messages.h"
#include "platform/x11/session/focus.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"
#include "platform/x11/session/window_properties.h"
#include "platform/x11/session/x11_session.h"
#include "platform/x11/windows/title_cache.h"
#include "platform/x11/windows/window_manager.h"
#include "platform/x11/windows/window_titles.h"

namespace keystrip::x11 {
namespace {

// The class part of WM_CLASS ("name\0class\0").
std::string ClassFrom(const FetchedProperty& wmClass) {
    if (wmClass.type != XA_STRING || wmClass.format != 8) return {};
    const std::size_t name = wmClass.bytes.find('\0');
    if (name == std::string::npos) return {};
    std::string result = wmClass.bytes.substr(name + 1);
    result.resize(std::min(result.size(), result.find('\0')));
    return result;
}

// True when the window exists; one round trip.
bool Exists(X11Session& session, Window window) {
    return FetchProperties(session.RawConnection(), {{window, XA_WM_NAME, AnyPropertyType}})[0].windowExists;
}

// The root's children, front to back: the top-level windows without a manager.
std::vector<Window> RootChildrenFrontToBack(X11Session& session) {
    std::vector<Window> windows;
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(session.RawConnection(), session.Root(), &root, &parent, &children, &count)) {
        for (unsigned int i = count; i > 0; --i) windows.push_back(children[i - 1]);
        if (children) XFree(children);
    }
    return windows;
}

// outside: a focused window found to lie outside the window before, whose
// ancestors need no second walk while the focus stays there.
bool FocusIsIn(X11Session& session, Window window, Window& outside) {
    const Window focused = FocusedWindow(session.RawConnection());
    if (focused == window) return true;  // toolkits focus the top-level window itself
    if (focused == outside) return false;
    ErrorTrap trap(session.RawConnection());
    for (Window focus = focused; focus != None && focus != PointerRoot;) {
        if (focus == window) return true;
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(session.RawConnection(), focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) break;
        focus = parent;
    }
    outside = focused;
    return false;
}

// ICCCM WM_STATE: 0 withdrawn, 1 normal, 3 iconic.
long WmStateOf(const FetchedProperty& wmState) {
    const std::vector<unsigned long> state = ItemsOf(wmState);
    return state.empty() ? 0 : static_cast<long>(state[0]);
}

}  // namespace

std::vector<ListedWindow> ListTopLevelWindows(X11Session& session, bool withClass) {
    Display* display = session.RawConnection();
    if (!display) return {};
    ManagedWindows managed = ReadManagedWindows(session, display);
    std::vector<Window>& windows = managed.frontToBack;

    // The check window is asked about with the titles of the windows the manager
    // lists; only without a manager is the root asked for its children.
    const auto ask = [&](Window check) {
        std::vector<PropertyRequest> requests;
        if (check != None) requests.push_back({check, session.AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW});
        for (Window window : windows) {
            requests.push_back(NetName(session, window));
            if (withClass) requests.push_back({window, XA_WM_CLASS, XA_STRING});
        }
        return FetchProperties(display, requests);
    };
    std::vector<FetchedProperty> answers = ask(managed.check);
    std::size_t next = 0;
    if (managed.check == None || !IsCheckWindow(managed.check, answers[next++])) {
        windows = RootChildrenFrontToBack(session);
        answers = ask(None);
        next = 0;
    }
    std::vector<FetchedProperty> netNames, classes;
    while (next < answers.size()) {
        netNames.push_back(std::move(answers[next++]));
        if (withClass) classes.push_back(std::move(answers[next++]));
    }
    std::vector<ListedWindow> listed = TitledWindows(session, display, windows, netNames);
    for (std::size_t i = 0; withClass && i < listed.size(); ++i) {
        ListedWindow& entry = listed[i];
        if (classes[i].windowExists) {
            if (entry.exists) entry.windowClass = ClassFrom(classes[i]);
        } else {  // gone between the two reads: no title either
            const Window window = entry.window;
            entry = ListedWindow{};
            entry.window = window;
        }
    }
    return listed;
}

std::string WindowTitle(X11Session& session, Window window) {
    if (!session.RawConnection() || window == None) return {};
    const FetchedProperty netName = FetchProperties(session.RawConnection(), {NetName(session, window)})[0];
    if (HasText(session, netName) || !netName.windowExists)
        return TitleFrom(session, netName, FetchedProperty{});
    return TitleFrom(session, netName, FetchProperties(session.RawConnection(), {WmName(window)})[0]);
}

void X11Windows::EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) {
    // The titles of all windows come in one round trip before the first visit,
    // and the visits ask about the windows as they were then.
    std::vector<ListedWindow> windows;
    if (!titles_.List(windows)) windows = ListTopLevelWindows(session_, false);
    listed_.clear();
    for (const ListedWindow& entry : windows) listed_.emplace(entry.window, entry);
    struct Forget {
        std::unordered_map<Window, ListedWindow>& listed;
        ~Forget() { listed.clear(); }
    } forget{listed_};
    for (const ListedWindow& entry : windows) {
        if (!visit(entry.window)) return;
    }
}

const ListedWindow* X11Windows::Listed(WindowHandle window) const {
    auto found = listed_.find(window);
    return found == listed_.end() ? nullptr : &found->second;
}

bool X11Windows::IsWindow(WindowHandle window) {
    if (const ListedWindow* entry = Listed(window)) return entry->exists;
    return window != 0 && session_.RawConnection() && Exists(session_, window);
}

int X11Windows::TitleLength(WindowHandle window) {
    if (const ListedWindow* entry = Listed(window))
        return entry->exists ? static_cast<int>(entry->title.size()) : 0;
    // The text asked for next comes from this same read.
    lastTitle_ = ListedWindow{};
    lastTitle_.window = window;
    lastTitle_.exists = IsWindow(window);
    if (lastTitle_.exists) lastTitle_.title = WindowTitle(session_, window);
    return static_cast<int>(lastTitle_.title.size());
}

std::string X11Windows::Title(WindowHandle window, int maxLength) {
    std::string title;
    if (const ListedWindow* entry = Listed(window)) {
        title = entry->title;
    } else if (lastTitle_.window == window && window != None) {
        title = std::move(lastTitle_.title);
    } else if (IsWindow(window)) {
        title = WindowTitle(session_, window);
    }
    lastTitle_ = ListedWindow{};
    if (maxLength <= 0) return {};
    if (static_cast<int>(title.size()) > maxLength) title.resize(maxLength);
    return title;
}

void X11Windows::Activate(WindowHandle handle) {
    // Keys typed before go to the window that had the focus: the connection sends them first.
    Display* display = session_.Connection();
    if (!display || handle == 0) return;
    const Window window = handle;
    // Whether the window exists and its state come with the manager's check.
    const Atom wmState = session_.AtomOf("WM_STATE");
    const std::vector<FetchedProperty> read =
        FetchProperties(display, {{window, wmState, wmState}, RootCheckRequest(session_)});
    if (!read[0].windowExists) return;
    const bool managed = ManagerRuns(session_, read[1]);
    if (managed) {
        // Source indication 2: a pager, whose requests window managers carry out.
        SendRootMessage(session_, window, session_.AtomOf("_NET_ACTIVE_WINDOW"), 2, CurrentTime, 0);
        XFlush(display);
    } else {
        ErrorTrap trap(session_.RawConnection());
        XMapRaised(display, window);
        XSync(display, False);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    // The window manager works on the request meanwhile.
    session_.ReadKeysAhead();
    // The keys typed next must reach this window: wait for the focus to arrive,
    // unless the window is withdrawn and never will take it.
    if (managed && WmStateOf(read[0]) == 0) return;
    Window outside = None;
    WaitUntil([&] { return FocusIsIn(session_, window, outside); }, timeouts::kWindowManager,
              WaitStep{std::chrono::microseconds(200)});
}

Window X11Windows::FindByClassAndTitle(const std::string& windowClass, const EncodedText& title,
                                       bool anyTitle) {
    const std::string utf8 = Utf8Of(title);
    for (const ListedWindow& entry : ListTopLevelWindows(session_, true)) {
        if (!entry.exists || entry.windowClass != windowClass) continue;
        if (anyTitle || entry.utf8Title == utf8) return entry.window;
    }
    return None;
}

bool X11Windows::ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) {
    const Window window = FindByClassAndTitle(windowClass, title, title.text.empty());
    if (window == None) return false;
    // A bar that types a click finishes it first: brought forward now, it would
    // take the rest of the text. While it types it takes no input.
    WaitUntil([&] { return AcceptsFocus(session_, window) || !IsWindow(window); }, timeouts::kClickFinish,
              WaitStep{std::chrono::milliseconds(10)});
    Activate(window);
    return true;
}

WindowHandle X11Windows::FindWindow(const std::string& windowClass, const EncodedText& title) {
    return FindByClassAndTitle(windowClass, title, false);
}

void X11Windows::RequestClose(WindowHandle handle) {
    Display* display = session_.Connection();
    if (!display || !IsWindow(handle)) return;
    SendProtocolMessage(session_, handle, "WM_DELETE_WINDOW", CurrentTime, 0);
    WaitUntil([&] { return !IsWindow(handle); }, timeouts::kClose, WaitStep{std::chrono::milliseconds(5)});
}

}  // namespace keystrip::x11
