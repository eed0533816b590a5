// The keyboard's spare keys after a click. Typing may bind characters to spare
// keycodes; they keep that meaning a while after the click, so that the
// receiving clients translate every event before the map changes back.
#pragma once

#include "platform/x11/x11_keyboard.h"

namespace keystrip::x11 {

class SpareKeyTimer {
public:
    explicit SpareKeyTimer(X11Keyboard& keyboard) : keyboard_(keyboard) {}
    SpareKeyTimer(const SpareKeyTimer&) = delete;
    SpareKeyTimer& operator=(const SpareKeyTimer&) = delete;

    // Before a click's typing: a release still pending waits for this click, and
    // the keyboard map is read afresh (it may have changed meanwhile).
    void ClickStarts();
    // After the typing: the spare keys it used are released once it has had
    // time to arrive.
    void ClickEnded();
    // Releases them at once, as the bar goes away.
    void ReleaseNow();

private:
    X11Keyboard& keyboard_;
};

}  // namespace keystrip::x11
