#include "platform/wayland/keyboard/wayland_keyboard.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/x11/keyboard/key_symbols.h"
#include "platform/x11/session/termination.h"

namespace keystrip::wayland {
namespace {

// The levels of the layout's first group that named keys, key combinations and
// the default mode's characters go to, with the Windows shift state of each:
// plain, Shift, AltGr (Ctrl+Alt), AltGr with Shift.
constexpr std::uint8_t kLevelShiftStates[] = {0, kShiftStateShift, kShiftStateControl | kShiftStateAlt,
                                              kShiftStateShift | kShiftStateControl | kShiftStateAlt};

// How long Xwayland is given to pass on the events of a run that the compositor
// has handled, before the receiver is asked whether it has read them, or, where it
// cannot be asked, before a keycode they used types another character.
constexpr auto kRebindWait = std::chrono::milliseconds(50);

// Highest keycode an X client in Xwayland receives: the keys above it (the
// layouts put a few characters there) are of no use to the bar.
constexpr xkb_keycode_t kLastKeycode = 255;

xkb_keysym_t KeysymAtLevel(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, level, &syms) != 1) return XKB_KEY_NoSymbol;
    return syms[0];
}

// True when the key has that keysym on every level of its first group.
bool OnlyKeysym(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_keysym_t keysym) {
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, keycode, 0);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
        if (KeysymAtLevel(keymap, keycode, level) != keysym) return false;
    }
    return levels > 0;
}

}  // namespace

WaylandKeyboard::WaylandKeyboard(Session& session, SeatKeymap& seat, VirtualKeyboard& keyboard,
                                 std::function<void()> handBack, std::function<void()> confirmDelivery)
    : session_(session),
      seat_(seat),
      keyboard_(keyboard),
      handBack_(std::move(handBack)),
      confirmDelivery_(std::move(confirmDelivery)) {}

WaylandKeyboard::~WaylandKeyboard() {
    GiveBack();
    if (layout_) xkb_keymap_unref(layout_);
}

void WaylandKeyboard::ClickBegins() {
    SendHeld();
    loaded_ = false;
    charactersLoaded_ = false;
    altPending_ = handingBack_ = false;
}

void WaylandKeyboard::ClickEnded() {
    if (altPending_) Hold(altKeycode_, true);
    altPending_ = false;
    SendHeld();
    keyboard_.ReleaseAll();
}

void WaylandKeyboard::GiveBack() {
    held_.clear();
    altPending_ = false;
    keyboard_.ReleaseAll();
}

bool WaylandKeyboard::Load() {
    if (loaded_) return layout_ != nullptr;
    loaded_ = true;
    xkb_keymap* layout = seat_.Keymap();
    if (!layout) return false;
    if (layout != layout_) {
        // Another layout: the spare keycodes are its empty ones.
        if (layout_) xkb_keymap_unref(layout_);
        layout_ = xkb_keymap_ref(layout);
        const std::vector<xkb_keycode_t> free = FreeKeycodes(layout_);
        free_.assign(free.begin(), free.end());
        spare_.clear();
        bound_.clear();
        usedSinceKeymap_.clear();
        rebinds_ = false;
        keymapStale_ = true;
    }
    // Another keymap was announced since the bar's was sent: the compositor may
    // have given the bar's keyboard its configured one.
    if (seat_.Announcements() != announcementsSent_) keymapStale_ = true;
    positions_.clear();
    const xkb_keycode_t last = std::min(xkb_keymap_max_keycode(layout_), kLastKeycode);
    for (xkb_level_index_t level = 0; level < 4; ++level) {
        for (xkb_keycode_t keycode = xkb_keymap_min_keycode(layout_); keycode <= last; ++keycode) {
            xkb_keysym_t keysym = KeysymAtLevel(layout_, keycode, level);
            if (keysym == XKB_KEY_NoSymbol && level == 1) {
                // A letter with an empty Shift level types its capital with Shift.
                const xkb_keysym_t lower = KeysymAtLevel(layout_, keycode, 0);
                if (xkb_keysym_to_upper(lower) != lower) keysym = xkb_keysym_to_upper(lower);
            }
            if (keysym != XKB_KEY_NoSymbol && x11::UnderstoodEverywhere(keysym))
                positions_.emplace(keysym, KeyPosition{keycode, kLevelShiftStates[level]});
        }
    }
    return true;
}

void WaylandKeyboard::LoadCharacters() {
    if (charactersLoaded_ || !Load()) return;
    charactersLoaded_ = true;
    characters_.clear();
    level3Keycode_ = 0;
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(layout_, XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t shift = shiftIndex == XKB_MOD_INVALID ? 0 : 1u << shiftIndex;
    const xkb_mod_mask_t excluded = shift | (1u << xkb_keymap_mod_get_index(layout_, XKB_MOD_NAME_CAPS)) |
                                    (1u << xkb_keymap_mod_get_index(layout_, XKB_MOD_NAME_CTRL));
    const xkb_keycode_t first = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(layout_), 9);
    const xkb_keycode_t last = std::min(xkb_keymap_max_keycode(layout_), kLastKeycode);

    // The level-3 key: one that only shifts to level 3, so that holding it with
    // Shift never gives a compose or group key.
    xkb_mod_mask_t level3 = 0;
    xkb_state* state = xkb_state_new(layout_);
    if (!state) return;
    for (xkb_keycode_t keycode = first; keycode <= last && level3Keycode_ == 0; ++keycode) {
        if (!OnlyKeysym(layout_, keycode, XKB_KEY_ISO_Level3_Shift) &&
            !OnlyKeysym(layout_, keycode, XKB_KEY_Mode_switch))
            continue;
        xkb_state_update_key(state, keycode, XKB_KEY_DOWN);
        const xkb_mod_mask_t mask = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
        xkb_state_update_key(state, keycode, XKB_KEY_UP);
        if (mask == 0 || (mask & excluded) != 0) continue;
        level3Keycode_ = keycode;
        level3 = mask;
    }

    // Each character at the key that types it with the fewest modifiers held
    // (none, Shift, level 3, both), the lowest keycode first.
    struct Held {
        std::uint8_t shiftState;
        xkb_mod_mask_t mask;
    };
    std::vector<Held> held{{0, 0}, {kShiftStateShift, shift}};
    if (level3Keycode_ != 0)
        held.insert(held.end(),
                    {{kShiftStateLevel3, level3}, {kShiftStateShift | kShiftStateLevel3, shift | level3}});
    for (const Held& modifiers : held) {
        xkb_state_update_mask(state, modifiers.mask, 0, 0, 0, 0, 0);
        for (xkb_keycode_t keycode = first; keycode <= last; ++keycode) {
            if (IsSpare(keycode)) continue;
            const char32_t character = x11::CodePointOfKeysym(xkb_state_key_get_one_sym(state, keycode));
            if (character != 0) characters_.emplace(character, KeyPosition{keycode, modifiers.shiftState});
        }
    }
    xkb_state_unref(state);
}

bool WaylandKeyboard::HasSymbols(xkb_keycode_t keycode) const {
    return layout_ && xkb_keymap_num_layouts_for_key(layout_, keycode) > 0;
}

bool WaylandKeyboard::IsSpare(xkb_keycode_t keycode) const { return bound_.count(keycode) != 0; }

bool WaylandKeyboard::Spare(xkb_keysym_t keysym, xkb_keycode_t& keycode) {
    if (auto found = spare_.find(keysym); found != spare_.end()) {
        keycode = found->second;
        return true;
    }
    if (free_.empty()) return false;
    // The least recently bound keycode that the events held back do not use.
    const auto inHeld = [this](xkb_keycode_t code) {
        return std::any_of(held_.begin(), held_.end(),
                           [code](const HeldEvent& e) { return e.keycode == code; });
    };
    auto place = std::find_if(free_.begin(), free_.end(), [&](xkb_keycode_t code) { return !inHeld(code); });
    if (place == free_.end()) {
        // The run's characters take every spare keycode: it goes out first.
        SendHeld();
        place = free_.begin();
    }
    keycode = *place;
    free_.erase(place);
    free_.push_back(keycode);
    if (auto old = bound_.find(keycode); old != bound_.end()) {
        spare_.erase(old->second);
        if (usedSinceKeymap_.count(keycode)) rebinds_ = true;
    }
    bound_[keycode] = keysym;
    spare_[keysym] = keycode;
    keymapStale_ = true;
    return true;
}

bool WaylandKeyboard::Find(xkb_keysym_t keysym, bool bindMissing, KeyPosition& position) {
    if (keysym == XKB_KEY_NoSymbol || !Load()) return false;
    if (auto found = positions_.find(keysym); found != positions_.end()) {
        position = found->second;
        return true;
    }
    xkb_keycode_t keycode = 0;
    if ((spare_.count(keysym) || bindMissing) && Spare(keysym, keycode)) {
        position = KeyPosition{keycode, 0};
        return true;
    }
    return false;
}

bool WaylandKeyboard::FindChar(unsigned char ch, KeyPosition& position) {
    std::vector<unsigned long> keysyms;
    for (KeySym keysym : x11::KeysymsOfChar(ch)) keysyms.push_back(keysym);
    std::uint8_t control = 0;
    if (keysyms.empty() && ch >= 0x01 && ch <= 0x1a) {
        // Control characters come from Ctrl with a letter.
        keysyms = {XKB_KEY_a + ch - 1u};
        control = kShiftStateControl;
    }
    if (keysyms.empty()) return false;
    for (unsigned long keysym : keysyms) {
        if (Find(static_cast<xkb_keysym_t>(keysym), false, position)) {
            position.shiftState |= control;
            return true;
        }
    }
    return Find(static_cast<xkb_keysym_t>(keysyms.front()), true, position);
}

std::uint8_t WaylandKeyboard::VirtualKeyOfKeycode(xkb_keycode_t keycode) const {
    if (IsSpare(keycode)) return x11::kVirtualKeyPacket;
    return x11::VirtualKeyOfKeysym(KeysymAtLevel(layout_, keycode, 0));
}

std::uint16_t WaylandKeyboard::VirtualKeyOfChar(unsigned char ch) {
    KeyPosition position;
    if (!FindChar(ch, position)) return 0xffff;
    return static_cast<std::uint16_t>(position.shiftState << 8 | VirtualKeyOfKeycode(position.keycode));
}

std::uint32_t WaylandKeyboard::ScanCodeOfOemChar(unsigned char oem) {
    KeyPosition position;
    if (!FindChar(oem, position)) return 0xffffffff;
    return static_cast<std::uint32_t>(position.shiftState) << 16 | (position.keycode - 8);
}

std::uint32_t WaylandKeyboard::ScanCodeOfVirtualKey(std::uint32_t virtualKey) {
    if (virtualKey > 0xff) return 0;
    if (virtualKey == kVirtualKeyLevel3) {
        LoadCharacters();
        return level3Keycode_ != 0 ? level3Keycode_ - 8 : 0;
    }
    KeyPosition position;
    if (!Find(x11::KeysymOfVirtualKey(static_cast<std::uint8_t>(virtualKey)), true, position)) return 0;
    return position.keycode - 8;
}

bool WaylandKeyboard::FindCharacterKey(char32_t character, CharacterKey& key) {
    LoadCharacters();
    if (!layout_) return false;
    KeyPosition position;
    xkb_keycode_t keycode = 0;
    const xkb_keysym_t keysym = x11::KeysymOfCodePoint(character);
    if (auto found = characters_.find(character); found != characters_.end()) {
        position = found->second;
    } else if (spare_.count(keysym) && Spare(keysym, keycode)) {
        position = KeyPosition{keycode, 0};
    } else if (character >= 0x01 && character <= 0x1a) {
        // A control character without a key of its own comes from Ctrl with its letter.
        auto letter = characters_.find(U'a' + character - 1);
        if (letter == characters_.end() || letter->second.shiftState != 0) return false;
        position = KeyPosition{letter->second.keycode, kShiftStateControl};
    } else {
        return false;
    }
    key.virtualKey = VirtualKeyOfKeycode(position.keycode);
    key.scanCode = static_cast<std::uint8_t>(position.keycode - 8);
    key.shiftState = position.shiftState;
    return true;
}

void WaylandKeyboard::TypeCharacterAsText(char32_t character) {
    const xkb_keysym_t keysym = x11::KeysymOfCodePoint(character);
    xkb_keycode_t keycode = 0;
    if (keysym == XKB_KEY_NoSymbol || !Load() || !Spare(keysym, keycode)) return;
    Hold(keycode, true);
    Hold(keycode, false);
}

void WaylandKeyboard::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) {
    x11::EndIfSignalled();
    if (!Load()) return;
    xkb_keycode_t keycode = 0;
    const xkb_keycode_t fromScan = scanCode + 8u;
    if (virtualKey == kVirtualKeyLevel3) {
        LoadCharacters();
        keycode = level3Keycode_;
    } else if (scanCode != 0 && (HasSymbols(fromScan) || IsSpare(fromScan))) {
        keycode = fromScan;
    } else {
        // No usable scan code (a failed lookup gives 0xff): the virtual key decides.
        KeyPosition position;
        if (Find(x11::KeysymOfVirtualKey(virtualKey), true, position)) keycode = position.keycode;
    }
    if (keycode == 0) return;

    // Alt+Tab hands the keyboard back to the window active before the bar: the
    // Alt press waits to see whether Tab follows, and neither key is typed then.
    const bool alt = virtualKey == kVirtualKeyAlt || virtualKey == kVirtualKeyLeftAlt;
    if (handingBack_) {
        if (virtualKey == kVirtualKeyTab && !pressed) return;
        if (alt && !pressed) {
            handingBack_ = false;
            return;
        }
        handingBack_ = false;
    }
    if (altPending_) {
        altPending_ = false;
        if (virtualKey == kVirtualKeyTab && pressed) {
            handingBack_ = true;
            SendHeld();
            if (handBack_) handBack_();
            return;
        }
        Hold(altKeycode_, true);
    } else if (alt && pressed) {
        altPending_ = true;
        altKeycode_ = keycode;
        return;
    }
    Hold(keycode, pressed);
}

void WaylandKeyboard::Hold(xkb_keycode_t keycode, bool pressed) { held_.push_back({keycode, pressed}); }

void WaylandKeyboard::SendHeld() {
    if (held_.empty() || !layout_) {
        held_.clear();
        return;
    }
    if (keymapStale_) {
        if (rebinds_) {
            // The compositor has passed the earlier runs on; their receiver reads them.
            session_.Roundtrip();
            x11::Nap(kRebindWait);
            if (confirmDelivery_) confirmDelivery_();
        }
        std::vector<SpareBinding> bindings;
        for (const auto& [keycode, keysym] : bound_) bindings.push_back({keycode, keysym});
        if (!keyboard_.SetKeymap(BarKeymapText(layout_, bindings))) {
            std::fprintf(stderr,
                         "keystrip: the compositor did not take the bar's keymap; the click is not typed\n");
            held_.clear();
            return;
        }
        keymapStale_ = false;
        rebinds_ = false;
        announcementsSent_ = seat_.Announcements();
        usedSinceKeymap_.clear();
    }
    for (const HeldEvent& event : held_) {
        if (IsSpare(event.keycode)) usedSinceKeymap_[event.keycode] = true;
        keyboard_.Key(event.keycode, event.pressed);
    }
    held_.clear();
    session_.Flush();
}

}  // namespace keystrip::wayland
