#include "keys/hotkey_notation.h"

#include "keys/key_names.h"

namespace keystrip {
namespace {

constexpr std::uint8_t kVirtualKeyReturn = 0x0d;

std::uint8_t ModifierOfPrefix(char c) {
    switch (c) {
        case '+':
            return kHotkeyShift;
        case '^':
            return kHotkeyControl;
        case '%':
            return kHotkeyAlt;
        case kSuperPrefix:
            return kHotkeySuper;
        default:
            return 0;
    }
}

// The key of a character on the layout; a character typed with Shift adds it.
bool KeyOfCharacter(unsigned char ch, Hotkey& hotkey) {
    hotkey.character = ch;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
        hotkey.virtualKey = ch;
        return true;
    }
    const std::uint16_t key = ThePlatform().keyboard->VirtualKeyOfChar(ch);
    if (key == 0xffff) return false;
    const std::uint8_t shiftState = static_cast<std::uint8_t>(key >> 8);
    // Control with Alt (AltGr) or the third level would be a combination of its own.
    if ((shiftState & ~kShiftStateShift) != 0) return false;
    if ((shiftState & kShiftStateShift) != 0) hotkey.modifiers |= kHotkeyShift;
    hotkey.virtualKey = static_cast<std::uint8_t>(key & 0xff);
    return hotkey.virtualKey != 0;
}

bool KeyOfBraceName(const std::string& name, Hotkey& hotkey) {
    // A single character names itself, as «{+}» or «{a}».
    if (name.size() == 1) return KeyOfCharacter(static_cast<unsigned char>(name[0]), hotkey);
    const KeyName* entry = FindKeyName(name);
    if (entry == nullptr) return false;
    switch (entry->action) {
        case KeyNameAction::TapVirtualKey:
            hotkey.virtualKey = entry->code;
            return true;
        case KeyNameAction::ShiftedChar:
        case KeyNameAction::UnshiftedChar:
            return KeyOfCharacter(entry->code, hotkey);
        default:
            return false;
    }
}

}  // namespace

bool ParseHotkey(const std::string& text, Hotkey& hotkey) {
    Hotkey parsed;
    std::size_t i = 0;
    // A prefix is a prefix only with a key after it: "^+" is Ctrl with the key of "+".
    while (i + 1 < text.size()) {
        const std::uint8_t modifier = ModifierOfPrefix(text[i]);
        if (modifier == 0) break;
        if ((parsed.modifiers & modifier) != 0) return false;
        parsed.modifiers |= modifier;
        ++i;
    }
    const std::string key = text.substr(i);
    bool found = false;
    if (key.size() == 1) {
        if (key[0] == '~') {
            parsed.virtualKey = kVirtualKeyReturn;
            found = true;
        } else {
            found = KeyOfCharacter(static_cast<unsigned char>(key[0]), parsed);
        }
    } else if (key.size() > 2 && key.front() == '{' && key.back() == '}') {
        found = KeyOfBraceName(key.substr(1, key.size() - 2), parsed);
    }
    if (!found) return false;
    hotkey = parsed;
    return true;
}

}  // namespace keystrip
