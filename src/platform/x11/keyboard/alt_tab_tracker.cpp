#include "platform/x11/keyboard/alt_tab_tracker.h"

#include "platform/platform.h"
#include "platform/x11/session/focus.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"

namespace keystrip::x11 {

AltTabTracker::~AltTabTracker() {
    if (grabProbe_ != None && session_.Connected()) XDestroyWindow(session_.RawConnection(), grabProbe_);
}

bool AltTabTracker::Key(std::uint8_t virtualKey, bool pressed, const std::function<void()>& hold,
                        const std::function<void()>& sendHeld) {
    Display* display = session_.RawConnection();
    // (kVirtualKeyLevel3 is the level-3 shift here, not an Alt key.)
    const bool alt = virtualKey == kVirtualKeyAlt || virtualKey == kVirtualKeyLeftAlt;
    const bool startsSwitch = virtualKey == kVirtualKeyTab && pressed && altDown_ && !switching_;
    const bool endsSwitch = alt && !pressed && switching_;
    Window focusBefore = None;
    if (startsSwitch) {
        sendHeld();
        focusBefore = FocusedWindow(display);
    }
    // The manager ends its window cycle on the Alt release, so that release must
    // reach it: it takes the keyboard only when it handles the Tab press, which
    // may be well after the Tab release on a busy machine. Released before, Alt
    // would go to the bar, and the manager would cycle on, eating the keys typed next.
    if (endsSwitch) {
        sendHeld();
        AwaitWindowManager(
            [&] { return KeyboardHeldElsewhere() || FocusedWindow(display) != focusBeforeSwitch_; });
    }

    hold();

    if (alt) altDown_ = pressed;
    // A Tab press that another client took (the manager's Alt+Tab binding) starts a switch.
    if (startsSwitch) {
        sendHeld();
        if (KeyboardHeldElsewhere()) {
            switching_ = true;
            focusBeforeSwitch_ = focusBefore;
        }
    }
    // The keys typed next must reach the window switched to, not the old one
    // nor the manager's grab.
    if (!endsSwitch) return false;
    sendHeld();
    switching_ = false;
    AwaitWindowManager(
        [&] { return FocusedWindow(display) != focusBeforeSwitch_ && !KeyboardHeldElsewhere(); });
    return true;
}

bool AltTabTracker::KeyboardHeldElsewhere() {
    Display* display = session_.RawConnection();
    // Grabbing with a window that is never mapped cannot succeed: it only tells
    // whether another client holds the keyboard (actively, or by a key binding
    // while its key is down).
    if (grabProbe_ == None) {
        grabProbe_ =
            XCreateWindow(display, session_.Root(), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    }
    const int grab = XGrabKeyboard(display, grabProbe_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    return grab == AlreadyGrabbed;
}

void AltTabTracker::AwaitWindowManager(const std::function<bool()>& done) {
    WaitUntil(done, timeouts::kWindowManager);
}

}  // namespace keystrip::x11
