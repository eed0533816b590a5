#include "platform/x11/keyboard/hotkey_release.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <vector>

#include "platform/x11/keyboard/hotkey_keys.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"

namespace keystrip::x11 {
namespace {

// Those of the keycodes that the server holds down.
std::vector<KeyCode> KeysDown(Display* display, const std::vector<KeyCode>& keycodes) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    std::vector<KeyCode> down;
    for (const KeyCode keycode : keycodes)
        if (keys[keycode / 8] & (1 << (keycode % 8))) down.push_back(keycode);
    return down;
}

}  // namespace

void AwaitHotkeyReleased(Display* display, const Hotkey& hotkey) {
    if (!display) return;
    std::vector<KeyCode> keycodes = HotkeyModifierKeycodes(display, ReadHotkeyModifierMasks(display));
    if (const KeyCode key = HotkeyKeycode(display, hotkey)) keycodes.push_back(key);
    const bool released = WaitUntil([&] { return KeysDown(display, keycodes).empty(); },
                                    timeouts::kHotkeyRelease, WaitStep{std::chrono::milliseconds(10)});
    if (released) return;
    // The grab that the key's press began would take the keys typed.
    XUngrabKeyboard(display, CurrentTime);
    for (const KeyCode keycode : KeysDown(display, keycodes))
        XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XSync(display, False);
}

}  // namespace keystrip::x11
