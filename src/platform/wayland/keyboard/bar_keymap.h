// The bar's own keymap: the seat's layout, with the characters it lacks bound to
// keycodes that the layout leaves empty. Only the bar's virtual keyboard carries
// it, so no other client's keymap changes.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <string>
#include <utility>
#include <vector>

namespace keystrip::wayland {

// A keysym bound to a keycode of the bar's keymap.
struct SpareBinding {
    xkb_keycode_t keycode = 0;
    xkb_keysym_t keysym = XKB_KEY_NoSymbol;
};

// The keycodes of the keymap that type nothing and that every client can receive:
// X clients in Xwayland take keycodes up to 255.
std::vector<xkb_keycode_t> FreeKeycodes(xkb_keymap* keymap);

// The keymap as text, with each binding's keycode typing its keysym on every
// level; its keycodes section carries the bar's name. Empty when the keymap
// cannot be written.
std::string BarKeymapText(xkb_keymap* keymap, const std::vector<SpareBinding>& bindings);

// True for a keymap that BarKeymapText made, as the compositor writes it back.
bool IsBarKeymap(const std::string& text);

}  // namespace keystrip::wayland
