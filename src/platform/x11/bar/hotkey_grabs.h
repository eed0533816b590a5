// The bar's hotkeys on X11: a passive grab of the key on the root window with
// the combination's modifiers, once for every state of Caps Lock and Num Lock,
// so that the combination acts whatever the lock keys say.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <vector>

#include "platform/platform.h"
#include "platform/x11/keyboard/hotkey_keys.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

class HotkeyGrabs {
public:
    explicit HotkeyGrabs(X11Session& session) : session_(session) {}
    ~HotkeyGrabs() { RemoveAll(); }
    HotkeyGrabs(const HotkeyGrabs&) = delete;
    HotkeyGrabs& operator=(const HotkeyGrabs&) = delete;

    // Grabs the combination; false, with nothing grabbed, when another client
    // holds one of its grabs (BadAccess) or the keyboard has no such key.
    bool Add(int tag, const Hotkey& hotkey);
    void Remove(int tag);
    void RemoveAll();
    // The tag of the hotkey that a key press on the root window is, or -1. A press
    // of a key that is already down (the key repeating) is none.
    int TagOfEvent(const XEvent& event);
    // After a click: the hotkey events that came while it typed (repeats, mostly)
    // are dropped, and every key counts as up again.
    void DropQueuedEvents();

private:
    struct Grab {
        KeyCode keycode = 0;
        unsigned int modifiers = 0;
    };
    // The grabs of one combination, one for each state of the lock keys.
    std::vector<unsigned int> LockStates() const;
    void Ungrab(const Grab& grab);

    X11Session& session_;
    HotkeyModifierMasks masks_;
    std::map<int, Grab> grabs_;
    std::vector<KeyCode> down_;  // hotkey keys pressed and not yet released
};

}  // namespace keystrip::x11
