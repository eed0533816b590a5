/*
 * Keeps a map from tag to a passive key grab on the root window. Add grabs a combination under
 * each lock state and drops them all if any one is refused. Remove ungrabs only when no other tag
 * holds the same keycode and modifiers. TagOfEvent matches presses against the map with the lock
 * bits masked off, and down_ filters out repeats until the key's release or until DropQueuedEvents
 * clears it.
 */
#include "platform/x11/bar/hotkey_grabs.h"

#include <algorithm>

namespace keystrip::x11 {
std::vector<unsigned int> HotkeyGrabs::LockStates() const {
    return {0, LockMask, masks_.numLock, LockMask | masks_.numLock};
}

bool HotkeyGrabs::Add(int tag, const Hotkey& hotkey) {
    Remove(tag);
    Display* display = session_.Connection();
    if (!display) return false;
    // The masks are read again on each Add, so a changed modifier mapping is picked up; TagOfEvent
    // uses the masks from the last Add.
    masks_ = ReadHotkeyModifierMasks(display);
    const Grab grab{HotkeyKeycode(display, hotkey), masks_.Of(hotkey.modifiers)};
    if (grab.keycode == 0) return false;
    bool refused = false;
    {
        // A grab that another client holds is refused with BadAccess.
        ErrorTrap trap(display);
        for (const unsigned int locks : LockStates())
            XGrabKey(display, grab.keycode, grab.modifiers | locks, session_.Root(), False, GrabModeAsync,
                     GrabModeAsync);
        refused = trap.Failed();
    }
    if (refused) {
        // Those that were had go back: the combination acts in every state of the locks or not at all.
        Ungrab(grab);
        return false;
    }
    grabs_[tag] = grab;
    return true;
}

void HotkeyGrabs::Ungrab(const Grab& grab) {
    Display* display = session_.RawConnection();
    if (!display) return;
    ErrorTrap trap(display);
    for (const unsigned int locks : LockStates())
        XUngrabKey(display, grab.keycode, grab.modifiers | locks, session_.Root());
    // The failure is not acted on: ungrabbing is best effort.
    trap.Failed();
}

void HotkeyGrabs::Remove(int tag) {
    auto found = grabs_.find(tag);
    if (found == grabs_.end()) return;
    const Grab grab = found->second;
    grabs_.erase(found);
    // Another hotkey may share the grab only if it is the same combination, which the bar does not ungrab.
    for (const auto& [other, kept] : grabs_)
        if (kept.keycode == grab.keycode && kept.modifiers == grab.modifiers) return;
    Ungrab(grab);
}

void HotkeyGrabs::RemoveAll() {
    while (!grabs_.empty()) Remove(grabs_.begin()->first);
}

int HotkeyGrabs::TagOfEvent(const XEvent& event) {
    if (event.type != KeyPress && event.type != KeyRelease) return -1;
    if (event.xkey.window != session_.Root()) return -1;
    const KeyCode keycode = static_cast<KeyCode>(event.xkey.keycode);
    auto down = std::find(down_.begin(), down_.end(), keycode);
    if (event.type == KeyRelease) {
        if (down != down_.end()) down_.erase(down);
        return -1;
    }
    if (down != down_.end()) return -1;  // repeating
    // Lock bits are cleared and only Shift, Control, Alt and Super are compared. For example, Ctrl
    // plus the key pressed with Caps Lock on matches a grab of Ctrl plus the key.
    const unsigned int lockFree = event.xkey.state & ~(LockMask | masks_.numLock);
    const unsigned int wanted = ShiftMask | ControlMask | masks_.alt | masks_.super;
    for (const auto& [tag, grab] : grabs_) {
        if (grab.keycode == keycode && (lockFree & wanted) == grab.modifiers) {
            // Recorded here so that a further press before the release counts as a repeat.
            down_.push_back(keycode);
            return tag;
        }
    }
    return -1;
}

void HotkeyGrabs::DropQueuedEvents() {
    Display* display = session_.RawConnection();
    down_.clear();
    if (!display) return;
    // XSync first, so the events the server has already generated are in the queue and get removed
    // by the loop below.
    XSync(display, False);
    XEvent event;
    const Window root = session_.Root();
    while (XCheckWindowEvent(display, root, KeyPressMask | KeyReleaseMask, &event)) {
    }
}

}  // namespace keystrip::x11
