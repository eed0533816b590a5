// Whether what the bar read of the keyboard may have changed since it read it.
//
// Reading the maps costs several round trips, which a click would pay each time
// although the maps seldom change between clicks. A connection of its own is told
// of every change that bears on what the keyboard looked up: the maps of the core
// and the XTEST keyboards (XKB map and new-keyboard notifications), the group and
// the locked modifiers, and the bars' list of bound keycodes (a root property).
// The server handles the requests of all connections in one order, so one round
// trip on it shows every change made before.
#pragma once

#include <X11/Xlib.h>

namespace keystrip::x11 {

class MapChangeWatch {
public:
    MapChangeWatch() = default;
    ~MapChangeWatch();
    MapChangeWatch(const MapChangeWatch&) = delete;
    MapChangeWatch& operator=(const MapChangeWatch&) = delete;

    // Each takes in the changes made so far (one round trip) and answers for
    // the time since it was last asked. True at first, and always where the
    // watch cannot run.
    // Whether the maps, the group, the locked modifiers or the bars' bindings may have changed.
    bool MapChanged(Display* display) { return !Look(display) || Take(changed_); }
    // Whether either keyboard's map may have changed.
    bool KeyboardsChanged(Display* display) { return !Look(display) || Take(keyboardsChanged_); }

private:
    bool Start(Display* display);
    // False where the watch cannot run.
    bool Look(Display* display);
    static bool Take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }

    Display* watch_ = nullptr;
    bool unavailable_ = false;
    int xkbEvent_ = 0;
    Atom ledger_ = None;
    bool changed_ = true;
    bool keyboardsChanged_ = true;
};

}  // namespace keystrip::x11
