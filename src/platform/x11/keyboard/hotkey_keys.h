// The keys of a hotkey on the X keyboard: its keycode, and the X modifier masks
// of its modifiers, which the keyboard's modifier map gives.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/platform.h"

namespace keystrip::x11 {

// The X modifier masks of the seam's hotkey modifiers and of Num Lock, as the
// keyboard's modifier map has them now.
struct HotkeyModifierMasks {
    unsigned int alt = Mod1Mask;
    unsigned int super = Mod4Mask;
    unsigned int numLock = Mod2Mask;
    // The combination's X modifiers.
    unsigned int Of(std::uint8_t hotkeyModifiers) const;
};
HotkeyModifierMasks ReadHotkeyModifierMasks(Display* display);

// The keycode of a hotkey's key on the keyboard's map; 0 when it has none.
KeyCode HotkeyKeycode(Display* display, const Hotkey& hotkey);

// The keycodes that the modifier map gives Shift, Control and the masks of Alt and the Windows key.
std::vector<KeyCode> HotkeyModifierKeycodes(Display* display, const HotkeyModifierMasks& masks);

}  // namespace keystrip::x11
