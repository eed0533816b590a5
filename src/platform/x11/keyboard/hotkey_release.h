// Before a hotkey's click types: the keys of the combination must be up, or they
// would combine with the keys typed (and the key's grab would take them).
#pragma once

#include <X11/Xlib.h>

#include "platform/platform.h"

namespace keystrip::x11 {

// Waits, bounded (timeouts::kHotkeyRelease), until neither the hotkey's key nor a
// key of Shift, Control, Alt or the Windows key is down. Past the bound, ends
// the grab the key's press began and releases those keys in the server, so that
// the keys typed come without them.
void AwaitHotkeyReleased(Display* display, const Hotkey& hotkey);

}  // namespace keystrip::x11
