// Whether the clients that received the bar's key events have read them, asked
// before a keycode those events used changes its meaning.
//
// A client translates a key event with the map it holds when it handles the
// event. Clients that answer _NET_WM_PING are asked with a ping, which they
// answer once they have handled every event before it; the others are watched
// until they fetch the map anew (MapReadWatch), bounded in time, and then given
// a moment more.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <set>

#include "platform/x11/keyboard/map_read_watch.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

class DeliveryConfirmation {
public:
    explicit DeliveryConfirmation(X11Session& session) : session_(session) {}

    // Watches which clients fetch the map, from before the bar first changes it.
    void StartWatching() { mapReads_.Start(session_.RawConnection()); }
    // A client received a run of key events with keycodes that may change.
    void NoteReceiver(Window client) { receivers_.insert(client); }
    // Returns once the clients noted since the last confirmation have read what
    // they received, or the waits for that are over.
    void Confirm();
    // The runs noted need no confirmation any more (their keycodes went back).
    void ForgetReceivers() { receivers_.clear(); }
    // What was learnt about the clients holds for one click.
    void ClickBegins();

private:
    X11Session& session_;
    std::set<Window> receivers_;
    std::map<Window, bool> answersPing_;
    MapReadWatch mapReads_;
    std::set<Window> readsNoMap_;  // receivers that did not fetch the map in time, in this click
};

}  // namespace keystrip::x11
