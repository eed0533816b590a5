// The lowest layer of the keystroke engine: one key or one character turned
// into key events. None of these pauses; pacing belongs to the driver.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace keystrip {

// The characters typed with Shift added, whatever the active layout: those the
// German layout types with Shift, less "%" (the Alt prefix), the dead grave
// accent and the upper-case umlauts. 0xA7 and 0xB0 are "§" and "°" in code page 1252.
inline constexpr std::string_view ShiftedChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "!\"$&'()*/:;=>?_\xA7\xB0";

bool IsShiftedChar(char ch);

// The press or the release of a modifier key, its scan code looked up anew each time.
void PressModifierKey(std::uint8_t virtualKey);
void ReleaseModifierKey(std::uint8_t virtualKey);

// Press and release of one key; only the low byte of each code reaches the events.
void TapKey(std::uint32_t virtualKey, std::uint32_t scanCode);

// The key that produces ch on the active layout, pressed and released, with
// whatever modifiers are down at the moment.
void TypeChar(char ch);

// ch with Shift pressed around it, unless a modifier group already holds Shift (ShiftLatched).
void TypeShiftedChar(char ch);

// ch with a latched Shift lifted around it; Shift is down again afterwards.
void TypeUnshiftedChar(char ch);

// Typing as written. The character itself arrives, whatever the active layout:
// its key with the modifiers the layout needs held around it, or the platform's
// text path when the layout has no key for it (or only a dead key).
void TypeCharAsWritten(char32_t character);

// The key that produces a Unicode character on the active layout, pressed and
// released like TypeChar's: the layout's shift state is ignored, and a character
// without a key gives the codes 0xff.
void TypeKeyOfCharacter(char32_t character);

}  // namespace keystrip
