#include "platform/x11/keyboard/hotkey_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <initializer_list>

#include "platform/x11/keyboard/key_symbols.h"

namespace keystrip::x11 {
namespace {

bool KeycodeHas(Display* display, KeyCode keycode, std::initializer_list<KeySym> keysyms) {
    for (int level = 0; level < 2; ++level) {
        const KeySym found = XkbKeycodeToKeysym(display, keycode, 0, level);
        if (std::find(keysyms.begin(), keysyms.end(), found) != keysyms.end()) return true;
    }
    return false;
}

// The modifier mask that the map gives a key with one of the keysyms; fallback when none.
unsigned int MaskOf(Display* display, const XModifierKeymap* map, std::initializer_list<KeySym> keysyms,
                    unsigned int fallback) {
    for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
            if (keycode != 0 && KeycodeHas(display, keycode, keysyms)) return 1u << modifier;
        }
    }
    return fallback;
}

}  // namespace

unsigned int HotkeyModifierMasks::Of(std::uint8_t hotkeyModifiers) const {
    unsigned int mask = 0;
    if (hotkeyModifiers & kHotkeyShift) mask |= ShiftMask;
    if (hotkeyModifiers & kHotkeyControl) mask |= ControlMask;
    if (hotkeyModifiers & kHotkeyAlt) mask |= alt;
    if (hotkeyModifiers & kHotkeySuper) mask |= super;
    return mask;
}

HotkeyModifierMasks ReadHotkeyModifierMasks(Display* display) {
    HotkeyModifierMasks masks;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return masks;
    masks.alt = MaskOf(display, map, {XK_Alt_L, XK_Alt_R, XK_Meta_L}, Mod1Mask);
    masks.super = MaskOf(display, map, {XK_Super_L, XK_Super_R}, Mod4Mask);
    masks.numLock = MaskOf(display, map, {XK_Num_Lock}, Mod2Mask);
    XFreeModifiermap(map);
    return masks;
}

KeyCode HotkeyKeycode(Display* display, const Hotkey& hotkey) {
    if (hotkey.character != 0) {
        for (const KeySym keysym : KeysymsOfChar(hotkey.character))
            if (const KeyCode keycode = XKeysymToKeycode(display, keysym)) return keycode;
    }
    const KeySym keysym = KeysymOfVirtualKey(hotkey.virtualKey);
    return keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
}

std::vector<KeyCode> HotkeyModifierKeycodes(Display* display, const HotkeyModifierMasks& masks) {
    std::vector<KeyCode> keycodes;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return keycodes;
    const unsigned int wanted = ShiftMask | ControlMask | masks.alt | masks.super;
    for (int modifier = ShiftMapIndex; modifier <= Mod5MapIndex; ++modifier) {
        if ((wanted & (1u << modifier)) == 0) continue;
        for (int i = 0; i < map->max_keypermod; ++i)
            if (const KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i])
                keycodes.push_back(keycode);
    }
    XFreeModifiermap(map);
    return keycodes;
}

}  // namespace keystrip::x11
