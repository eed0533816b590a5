// Keysyms of Windows virtual-key codes, of code page 1252 characters and of
// Unicode characters.
#pragma once

#include <X11/X.h>

#include <cstdint>
#include <vector>

namespace keystrip::x11 {

// VK_PACKET: the virtual-key code reported for a character on a key bound on demand.
constexpr std::uint8_t kVirtualKeyPacket = 0xe7;
// VK_OEM_8: a character key that has no virtual-key code of its own.
constexpr std::uint8_t kVirtualKeyOther = 0xdf;

// False for a legacy keysym that not every toolkit reads as the character X
// defines for it (GTK reads XK_permille as nothing): its character is typed with
// the Unicode keysym, and a key that has it counts as typing no character.
bool UnderstoodEverywhere(KeySym keysym);

// The keysym of a named key's virtual-key code; NoSymbol when none is known.
KeySym KeysymOfVirtualKey(std::uint8_t virtualKey);

// The virtual-key code of the key whose unshifted keysym is given.
std::uint8_t VirtualKeyOfKeysym(KeySym keysym);

// The keysyms that type a code page 1252 character, the preferred one first;
// empty when no key types it.
std::vector<KeySym> KeysymsOfChar(unsigned char ch);

// The keysym that names a Unicode character: the key of a control character
// (Tab, Return...), the Latin-1 keysym, the legacy keysym X has for it (EuroSign,
// lstroke...) when every toolkit understands it, else the Unicode keysym
// 0x1000000 + code point. NoSymbol for a
// control character without a key of its own.
KeySym KeysymOfCodePoint(char32_t codePoint);

// The character a key with that keysym types; 0 for one that types none of its
// own (modifiers, dead keys, function keys, the keypad, whose keys change with
// Num Lock) or whose character not every toolkit reads.
char32_t CodePointOfKeysym(KeySym keysym);

}  // namespace keystrip::x11
