// The brace-token handler: one token of a key sequence, the text between "{"
// and "}" or inside a braced modifier group.
#pragma once

#include <cstddef>

namespace keystrip {

// Types the first length characters of keys as a sequence of its own, within the
// work of the sequence being typed: the driver's nested form, PushKeysText. The
// handler is handed it rather than naming it, so that the driver, which calls
// the handler, stays the only one of the two that knows the other.
using NestedSequence = void (*)(const char* keys, std::size_t length);

// Carries out the token text (NUL-terminated, shorter than 1024 characters): a
// named key, possibly repeated; a character of the fixed sets; a pause; emptying
// the clipboard; a command launch. Any other text is typed as a key sequence
// through pushKeysText, once for each repetition.
void PushBraceToken(const char* text, NestedSequence pushKeysText);

}  // namespace keystrip
