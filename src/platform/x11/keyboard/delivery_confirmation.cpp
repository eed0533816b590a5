// The keyboard and the other clients: where the focus is, whether the window
// manager holds the keyboard, and whether the receiving clients have read the
// events of keycodes about to change their meaning.
#include "platform/x11/keyboard/x11_keyboard.h"

#include <chrono>
#include <functional>

#include "platform/x11/session/termination.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {
namespace {

// A client that does not answer pings, once it shows that it reads the events
// sent to it (or after the wait for that), is given this long to read the rest
// before a keycode they used changes its meaning.
constexpr std::chrono::milliseconds kUnconfirmedWait{50};

}  // namespace

Window X11Keyboard::CurrentFocus() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

Window X11Keyboard::FocusedClient() const { return ClientWindowOf(CurrentFocus()); }

void X11Keyboard::ConfirmDelivery() {
    bool waited = false;
    for (Window client : receivers_) {
        // The bar's own windows read their events only after the click.
        if (client == None || IsOwnWindow(client)) continue;
        auto answers = answersPing_.try_emplace(client, false);
        if (answers.second) answers.first->second = AnswersPing(client);
        if (answers.first->second && PingClient(client, kWindowManagerWait)) continue;
        // One that did not answer in time is not asked again in this click; it
        // shows that it reads by fetching the map anew, if it does so in time.
        answers.first->second = false;
        if (!readsNoMap_.count(client) &&
            !mapReads_.AwaitRead(display_, client, std::chrono::steady_clock::now() + kWindowManagerWait))
            readsNoMap_.insert(client);
        if (!waited) {
            XSync(display_, False);
            Nap(kUnconfirmedWait);
            waited = true;
        }
    }
    receivers_.clear();
}

bool X11Keyboard::KeyboardHeldElsewhere() {
    // Grabbing with a window that is never mapped cannot succeed: it only tells
    // whether another client holds the keyboard (actively, or by a key binding
    // while its key is down).
    if (grabProbe_ == None) {
        grabProbe_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, InputOnly,
                                   CopyFromParent, 0, nullptr);
    }
    const int grab = XGrabKeyboard(display_, grabProbe_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    return grab == AlreadyGrabbed;
}

void X11Keyboard::AwaitWindowManager(const std::function<bool()>& done) {
    NapUntil(done, kWindowManagerWait, std::chrono::milliseconds(1));
}

}  // namespace keystrip::x11
