#include "keys/key_primitives.h"

#include <array>
#include <iterator>

#include "keys/key_state.h"
#include "platform/platform.h"

namespace keystrip {
namespace {

constexpr std::array<bool, 256> kIsShifted = [] {
    std::array<bool, 256> table{};
    for (char ch : ShiftedChars) table[static_cast<unsigned char>(ch)] = true;
    return table;
}();

void SendModifierEvent(std::uint8_t virtualKey, bool pressed) {
    KeyboardService& keyboard = *ThePlatform().keyboard;
    keyboard.SendKeyEvent(virtualKey, static_cast<std::uint8_t>(keyboard.ScanCodeOfVirtualKey(virtualKey)),
                          pressed);
}

// The modifiers of a shift state, in the order they are pressed.
struct ShiftModifier {
    std::uint8_t bit;
    std::uint8_t virtualKey;
};
constexpr ShiftModifier kShiftModifiers[] = {
    {kShiftStateShift, kVirtualKeyShift},
    {kShiftStateControl, kVirtualKeyControl},
    {kShiftStateAlt, kVirtualKeyAlt},
    {kShiftStateLevel3, kVirtualKeyLevel3},
};

}  // namespace

bool IsShiftedChar(char ch) { return kIsShifted[static_cast<unsigned char>(ch)]; }

void PressModifierKey(std::uint8_t virtualKey) { SendModifierEvent(virtualKey, true); }

void ReleaseModifierKey(std::uint8_t virtualKey) { SendModifierEvent(virtualKey, false); }

void TapKey(std::uint32_t virtualKey, std::uint32_t scanCode) {
    KeyboardService& keyboard = *ThePlatform().keyboard;
    const auto vk = static_cast<std::uint8_t>(virtualKey);
    const auto scan = static_cast<std::uint8_t>(scanCode);
    keyboard.SendKeyEvent(vk, scan, true);
    keyboard.SendKeyEvent(vk, scan, false);
}

void TypeChar(char ch) {
    KeyboardService& keyboard = *ThePlatform().keyboard;
    const auto c = static_cast<unsigned char>(ch);
    // The shift state in the high byte and word is ignored; a failed lookup
    // (all ones) leaves 0xff in the low byte, which is sent as it is.
    const std::uint16_t key = keyboard.VirtualKeyOfChar(c);
    const unsigned char oem = keyboard.AnsiToOem(c);
    const std::uint32_t scan = keyboard.ScanCodeOfOemChar(oem);
    TapKey(key & 0xffu, scan & 0xffu);
}

void TypeShiftedChar(char ch) {
    const bool pressShift = ShiftLatched == 0;
    if (pressShift) PressModifierKey(kVirtualKeyShift);
    TypeChar(ch);
    if (pressShift) ReleaseModifierKey(kVirtualKeyShift);
}

void TypeUnshiftedChar(char ch) {
    const bool liftShift = ShiftLatched != 0;
    if (liftShift) ReleaseModifierKey(kVirtualKeyShift);
    TypeChar(ch);
    if (liftShift) PressModifierKey(kVirtualKeyShift);
}

void TypeCharAsWritten(char32_t character) {
    KeyboardService& keyboard = *ThePlatform().keyboard;
    CharacterKey key;
    if (!keyboard.FindCharacterKey(character, key)) {
        keyboard.TypeCharacterAsText(character);
        return;
    }
    for (const ShiftModifier& m : kShiftModifiers)
        if (key.shiftState & m.bit) PressModifierKey(m.virtualKey);
    TapKey(key.virtualKey, key.scanCode);
    // Released in reverse order, so nothing the character needed reaches the next one.
    for (auto m = std::rbegin(kShiftModifiers); m != std::rend(kShiftModifiers); ++m)
        if (key.shiftState & m->bit) ReleaseModifierKey(m->virtualKey);
}

void TypeKeyOfCharacter(char32_t character) {
    CharacterKey key;
    if (!ThePlatform().keyboard->FindCharacterKey(character, key)) key = CharacterKey{0xff, 0xff, 0};
    TapKey(key.virtualKey, key.scanCode);
}

}  // namespace keystrip
