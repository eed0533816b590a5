// The keyboard's character table for typing as written: every character the
// keys of the active XKB group type, with the modifiers that reach it, and the
// text path for the characters no key types.
#include "platform/x11/keyboard/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/x11/keyboard/key_symbols.h"
#include "platform/x11/keyboard/typing_keyboard.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {
namespace {

// The level of a key type that a modifier state selects, as the server picks it.
int LevelOf(const XkbKeyTypeRec& type, unsigned state) {
    const unsigned mods = state & type.mods.mask;
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec& entry = type.map[i];
        if (entry.active && entry.mods.mask == mods) return entry.level;
    }
    return 0;
}

// The modifiers a key sets while it is held, the same on each of its levels; 0
// when it sets none or they differ.
unsigned ModifiersHeldBy(XkbDescPtr xkb, KeyCode keycode, int group) {
    if (!XkbKeyHasActions(xkb, keycode)) return xkb->map->modmap[keycode];
    unsigned mask = 0;
    for (int level = 0; level < XkbKeyGroupWidth(xkb, keycode, group); ++level) {
        const XkbAction* action = XkbKeyActionEntry(xkb, keycode, level, group);
        if (action->type != XkbSA_SetMods) return 0;
        unsigned levelMask =
            action->mods.flags & XkbSA_UseModMapMods ? xkb->map->modmap[keycode] : action->mods.mask;
        if (level > 0 && levelMask != mask) return 0;
        mask = levelMask;
    }
    return mask;
}

// True when the key has that keysym on every level of the group.
bool OnlyKeysym(XkbDescPtr xkb, KeyCode keycode, int group, KeySym keysym) {
    const int width = XkbKeyGroupWidth(xkb, keycode, group);
    for (int level = 0; level < width; ++level) {
        if (XkbKeySymEntry(xkb, keycode, level, group) != keysym) return false;
    }
    return width > 0;
}

}  // namespace

void X11Keyboard::LoadCharacterMap() {
    if (characterMapLoaded_) return;
    characterMapLoaded_ = true;
    charactersLookedUp_ = true;
    characters_.clear();
    level3Keycode_ = 0;
    // Without XKB the table stays empty, and every character takes the text path.
    XkbDescPtr xkb = ReadKeyRows(display_, XkbKeySymsMask | XkbModifierMapMask | XkbKeyActionsMask);
    if (!xkb) return;
    // The state that the key events carry is the core keyboard's.
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    const int group = state.group;
    lockOn_ = (state.locked_mods & LockMask) != 0;
    const int first = std::max(xkb->min_key_code, static_cast<KeyCode>(9));  // scan code 0 is "no key"

    // The level-3 key: one that only shifts to level 3 (with or without Shift), so
    // that holding it with Shift never gives a compose or group key.
    unsigned level3Mask = 0;
    for (int keycode = first; keycode <= xkb->max_key_code && level3Keycode_ == 0; ++keycode) {
        const auto code = static_cast<KeyCode>(keycode);
        const int keyGroup = GroupOfKey(xkb, code, group);
        if (keyGroup < 0 || !(OnlyKeysym(xkb, code, keyGroup, XK_ISO_Level3_Shift) ||
                              OnlyKeysym(xkb, code, keyGroup, XK_Mode_switch)))
            continue;
        const unsigned mask = ModifiersHeldBy(xkb, code, keyGroup);
        if (mask == 0 || (mask & (ShiftMask | LockMask | ControlMask)) != 0) continue;
        level3Keycode_ = code;
        level3Mask = mask;
    }

    // Each character at the key that types it with the fewest modifiers held
    // (none, Shift, level 3, both), the lowest keycode first. Locked modifiers
    // (Caps Lock, Num Lock) take part in choosing the level, as they do when typed.
    struct Held {
        std::uint8_t shiftState;
        unsigned mask;
    };
    std::vector<Held> held{{0, 0}, {kShiftStateShift, ShiftMask}};
    if (level3Keycode_ != 0)
        held.insert(held.end(), {{kShiftStateLevel3, level3Mask},
                                 {kShiftStateShift | kShiftStateLevel3, ShiftMask | level3Mask}});
    for (const Held& modifiers : held) {
        for (int keycode = first; keycode <= xkb->max_key_code; ++keycode) {
            const auto code = static_cast<KeyCode>(keycode);
            const int keyGroup = GroupOfKey(xkb, code, group);
            if (keyGroup < 0 || spare_.Holds(code) || ofOtherBars_.count(code)) continue;
            const XkbKeyTypeRec& type = *XkbKeyKeyType(xkb, code, keyGroup);
            const int level = LevelOf(type, modifiers.mask | state.locked_mods);
            if (level >= XkbKeyGroupWidth(xkb, code, keyGroup)) continue;
            KeySym keysym = XkbKeySymEntry(xkb, code, level, keyGroup);
            // While Lock is on, clients capitalize what a key types unless its type
            // takes Lock into account (as the alphabetic ones do).
            if (lockOn_ && !(type.mods.mask & LockMask)) {
                KeySym lower = NoSymbol;
                XConvertCase(keysym, &lower, &keysym);
            }
            const char32_t character = CodePointOfKeysym(keysym);
            if (character != 0) characters_.emplace(character, CharacterPosition{code, modifiers.shiftState});
        }
    }
    XkbFreeKeyboard(xkb, 0, True);
}

bool X11Keyboard::FindCharacterKey(char32_t character, CharacterKey& key) {
    if (!LoadMap()) return false;
    LoadCharacterMap();
    CharacterPosition position;
    SpareKeys::Place place;
    if (auto found = characters_.find(character); found != characters_.end()) {
        position = found->second;
    } else if (spare_.Find(KeysymOfCodePoint(character), SpareKeys::Fit::Level, place)) {
        position =
            CharacterPosition{place.keycode, ShiftsToLevel(place) ? kShiftStateShift : std::uint8_t{0}};
    } else if (character >= 0x01 && character <= 0x1a) {
        // A control character without a key of its own comes from Ctrl with its letter.
        auto letter = characters_.find(U'a' + character - 1);
        if (letter == characters_.end() || letter->second.shiftState != 0) return false;
        position = CharacterPosition{letter->second.keycode, kShiftStateControl};
    } else {
        return false;
    }
    key.virtualKey = VirtualKeyOfKeycode(position.keycode);
    key.scanCode = static_cast<std::uint8_t>(position.keycode - 8);
    key.shiftState = position.shiftState;
    return true;
}

// A spare keycode of two levels has the alphabetic type: with Lock on, the plain
// key gives the second level and Shift the first, and no client capitalizes it.
bool X11Keyboard::ShiftsToLevel(const SpareKeys::Place& place) const { return (place.level == 1) != lockOn_; }

void X11Keyboard::TypeCharacterAsText(char32_t character) {
    const KeySym keysym = KeysymOfCodePoint(character);
    if (keysym == NoSymbol || !LoadMap()) return;
    // One level of a spare keycode, the Shift level held by the bar itself; a
    // keycode with the keysym on both levels (bound for a lookup) serves too.
    LoadCharacterMap();
    KeyPosition shift;
    const bool levels = Find(XK_Shift_L, false, shift) && shift.column == 0;
    const SpareKeys::Fit fit = levels ? SpareKeys::Fit::Level : SpareKeys::Fit::Whole;
    SpareKeys::Place place;
    if (!spare_.Find(keysym, fit, place) && !ReserveSpare(keysym, fit, place)) return;
    const bool shifted = levels && ShiftsToLevel(place);
    if (shifted) Hold(shift.keycode, true);
    Hold(place.keycode, true);
    Hold(place.keycode, false);
    if (shifted) Hold(shift.keycode, false);
}

}  // namespace keystrip::x11
