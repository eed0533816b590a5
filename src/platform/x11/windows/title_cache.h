// The window manager's list of top-level windows with their titles, kept up to
// date by the server between lookups.
//
// Reading every title at every click costs a reply for each window. The cache
// reads a window's title once and selects the window's property and structure
// events, so that a change of its title or its end drops the entry. It does so
// on a connection of its own, whose events nothing else reads; the bar's event
// loop drains them as they come. A lookup reads the list in one round trip on
// that connection: every event the server made before answering has arrived by
// then, so the titles kept are those the windows had at that moment, as a fresh
// read of every title would give.
#pragma once

#include <X11/Xlib.h>

#include <unordered_map>
#include <vector>

#include "platform/x11/session/read_watch.h"
#include "platform/x11/session/x11_session.h"
#include "platform/x11/windows/window_titles.h"

namespace keystrip::x11 {

class TitleCache {
public:
    TitleCache(X11Session& session, ReadWatch& watch) : session_(session), watch_(watch) {}
    ~TitleCache();
    TitleCache(const TitleCache&) = delete;
    TitleCache& operator=(const TitleCache&) = delete;

    // The windows the manager lists, front to back, with their titles; false
    // without a manager (or a connection), when the caller lists the root's children.
    bool List(std::vector<ListedWindow>& listed);

private:
    Display* Connection();
    // Drops the entries that the events received so far make stale.
    void TakeEvents();

    X11Session& session_;
    ReadWatch& watch_;
    Display* display_ = nullptr;
    bool opened_ = false;
    std::unordered_map<Window, ListedWindow> known_;
};

}  // namespace keystrip::x11
