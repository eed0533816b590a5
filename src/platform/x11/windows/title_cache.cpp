#include "platform/x11/windows/title_cache.h"

#include <X11/Xatom.h>

#include "platform/x11/windows/window_manager.h"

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
    const ManagedWindows managed = ReadManagedWindows(session_, display);
    // Every event made before the answer came with it.
    TakeEvents();
    const Window check = managed.check;
    if (check == None) return false;
    const std::vector<Window>& windows = managed.frontToBack;

    // The windows not known yet: their events selected before their titles are
    // read, in the batch that asks whether the manager's check window still exists.
    std::vector<Window> unknown;
    for (Window window : windows) {
        if (!known_.count(window)) unknown.push_back(window);
    }
    std::vector<PropertyRequest> requests{{check, session_.AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW}};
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
    const std::vector<FetchedProperty> netNames(answers.begin() + 1, answers.end());
    for (ListedWindow& entry : TitledWindows(session_, display, unknown, netNames)) {
        if (entry.exists) known_.emplace(entry.window, std::move(entry));  // one gone is never kept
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
