#include "platform/x11/windows/title_cache.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "platform/x11/windows/window_manager.h"
#include "text/cp1252.h"

namespace keystrip::x11 {

TitleCache::~TitleCache() {
    watch_.Stop();
    if (display_) XCloseDisplay(display_);
}

Display* TitleCache::Connection() {
    if (!opened_ && session_.Connected()) {
        opened_ = true;
        display_ = XOpenDisplay(DisplayString(session_.RawConnection()));
        if (display_) watch_.Watch(ConnectionNumber(display_), [this] { TakeEvents(); });
    }
    return display_;
}

void TitleCache::TakeEvents() {
    const Atom netName = session_.AtomOf("_NET_WM_NAME");
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == DestroyNotify) {
            known_.erase(event.xdestroywindow.window);
        } else if (event.type == PropertyNotify &&
                   (event.xproperty.atom == netName || event.xproperty.atom == XA_WM_NAME)) {
            known_.erase(event.xproperty.window);
        }
    }
}

bool TitleCache::List(std::vector<ListedWindow>& listed) {
    Display* display = Connection();
    if (!display) return false;
    TakeEvents();
    const Window root = session_.Root();
    const Atom checkAtom = session_.AtomOf("_NET_SUPPORTING_WM_CHECK");
    const std::vector<FetchedProperty> rootProperties = FetchProperties(
        display,
        {{root, checkAtom, XA_WINDOW}, {root, session_.AtomOf("_NET_CLIENT_LIST_STACKING"), XA_WINDOW}});
    // Every event made before the answer came with it.
    TakeEvents();
    const Window check = CheckWindowOf(rootProperties[0]);
    if (check == None) return false;
    std::vector<Window> windows;
    for (unsigned long window : ItemsOf(rootProperties[1])) windows.push_back(window);
    std::reverse(windows.begin(), windows.end());

    // The windows not known yet: their events selected before their titles are
    // read, in the batch that asks whether the manager's check window still exists.
    std::vector<Window> unknown;
    for (Window window : windows) {
        if (!known_.count(window)) unknown.push_back(window);
    }
    std::vector<PropertyRequest> requests{{check, checkAtom, XA_WINDOW}};
    std::vector<FetchedProperty> answers;
    {
        ErrorTrap trap(display);  // a window may be gone already
        for (Window window : unknown) {
            XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
            requests.push_back(NetName(session_, window));
        }
        answers = FetchProperties(display, requests);
    }
    if (!IsCheckWindow(check, answers[0])) return false;
    std::vector<PropertyRequest> wmNames;
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        const FetchedProperty& name = answers[i + 1];
        if (name.windowExists && !HasText(session_, name)) wmNames.push_back(WmName(unknown[i]));
    }
    const std::vector<FetchedProperty> wmAnswers = FetchProperties(display, wmNames);
    std::size_t nextWmName = 0;
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        ListedWindow entry;
        entry.window = unknown[i];
        const FetchedProperty& name = answers[i + 1];
        FetchedProperty wmName;
        if (name.windowExists && !HasText(session_, name)) wmName = wmAnswers[nextWmName++];
        entry.exists = name.windowExists && wmName.windowExists;
        if (!entry.exists) continue;  // gone: listed as such, never kept
        entry.utf8Title = Utf8TitleFrom(session_, name, wmName);
        entry.title = cp1252::FromUtf8(entry.utf8Title);
        known_.emplace(entry.window, std::move(entry));
    }
    // A window the manager no longer lists (withdrawn) stays known until its end:
    // its events still come.
    listed.clear();
    for (Window window : windows) {
        auto found = known_.find(window);
        if (found != known_.end()) {
            listed.push_back(found->second);
        } else {
            ListedWindow gone;
            gone.window = window;
            listed.push_back(gone);
        }
    }
    // Events of the reads above drop what changed meanwhile, for the next lookup.
    TakeEvents();
    return true;
}

}  // namespace keystrip::x11
