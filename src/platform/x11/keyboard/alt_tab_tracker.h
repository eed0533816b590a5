// Alt+Tab typed by a click, kept in step with the window manager.
//
// On Windows, Alt+Tab moves the focus within the input stream, so the keys that
// follow it reach the next window. Here the window manager switches when it
// gets round to handling the keys; the tracker makes the bar's keys wait for it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

class AltTabTracker {
public:
    explicit AltTabTracker(X11Session& session) : session_(session) {}
    ~AltTabTracker();
    AltTabTracker(const AltTabTracker&) = delete;
    AltTabTracker& operator=(const AltTabTracker&) = delete;

    // Holds the key's event (hold), sending what is held (sendHeld) wherever the
    // window manager must have the keys before the bar goes on. True when the key
    // ended a switch: the keys typed next go to the window switched to.
    bool Key(std::uint8_t virtualKey, bool pressed, const std::function<void()>& hold,
             const std::function<void()>& sendHeld);

private:
    // True while another client (the window manager) holds the keyboard.
    bool KeyboardHeldElsewhere();
    // Waits, bounded, until done() holds.
    static void AwaitWindowManager(const std::function<bool()>& done);

    X11Session& session_;
    bool altDown_ = false;
    // A switch in progress (a Tab press with Alt held that the window manager
    // took): the focus before that Tab press.
    bool switching_ = false;
    Window focusBeforeSwitch_ = None;
    Window grabProbe_ = None;
};

}  // namespace keystrip::x11
