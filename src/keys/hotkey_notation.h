// The notation of a button's Hotkey key, in the key language's own terms: the
// prefixes "+" (Shift), "^" (Ctrl) and "%" (Alt), and "#" for the Windows key,
// each at most once and in any order, then one key: a character (its key on the
// layout, a letter in either case), "~" (Enter), or a brace name of a key
// («{F5}», «{HOME}», «{NUMPAD0}», «{+}»). Examples: «^%k», «#{F9}», «^+{HOME}».
#pragma once

#include <string>

#include "platform/platform.h"

namespace keystrip {

// The prefix of the Windows key, which sequences do not have.
inline constexpr char kSuperPrefix = '#';

// The combination the text names, with key lookups on the active layout. False
// when it names none: no key, more than one, a prefix twice, a brace name that
// is no key (SLEEP, RUN...), or a character only AltGr reaches.
bool ParseHotkey(const std::string& text, Hotkey& hotkey);

}  // namespace keystrip
