// The key-sequence driver: reads a key sequence item by item and types it
// through the keyboard primitives and the brace-token handler. The driver and
// the handler call each other once per level of nesting; the handler is the
// lower of the two and is handed the driver's nested form (PushKeysText) for
// the tokens it does not recognise.
#pragma once

#include <cstddef>
#include <cstdint>

// The values the driver reads (KeyDelay, the latches, TypeAsWritten), which its
// callers set.
#include "keys/key_state.h"
#include "platform/platform.h"

namespace keystrip {

// Types the NUL-terminated key sequence keys (null allowed) into the focused
// window and returns when the last event has been sent.
void PushKeys(const char* keys);

// Types keys as PushKeys does, except that every character outside modifier
// groups and prefixes (the character tokens included) arrives as itself,
// whatever the active layout. keys is text in that encoding; its limit stays
// 1023 bytes.
void PushKeysAsWritten(const char* keys, TextEncoding encoding);

// Appends ch to the NUL-terminated string in buffer and returns buffer; a NUL
// adds nothing. The caller guarantees the space.
char* AppendChar(char* buffer, char ch);

// The nested form used by the brace-token handler: types the first length
// characters of keys (length < 1024) as a sequence of its own, within the work
// of the sequence that PushKeys is typing.
void PushKeysText(const char* keys, std::size_t length);

}  // namespace keystrip
