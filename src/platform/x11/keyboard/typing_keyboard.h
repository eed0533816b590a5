// The keyboard map that the bar's key events are read with, and its changes.
//
// Clients read key events with the core keyboard's map, which the bar reads and
// changes. The server injects XTest's events through a keyboard device of its own
// (the XTEST keyboard), and when the events of another keyboard came last, the core
// keyboard takes on the map of the device that sends. Xvfb and Xorg give every
// keyboard the same map. Xwayland does not: the compositor's keymaps go to the seat's
// keyboard and the core keyboard, and the XTEST keyboard keeps the map the server
// started with. So after the user has typed, the bar's first key event would switch
// the core keyboard to that old map. The XTEST keyboard is therefore given the core
// keyboard's map whenever the two differ, before a click types.
//
// While a click types, the compositor may replace the core keyboard's map (a new
// layout): the keys still to come were looked up on the map the click started with,
// which the XTEST keyboard keeps. The core keyboard then takes that map back until
// the click has been read, and the new one after it. This holds for the runs sent
// after the bar has seen the change, not for the one in flight when it lands: no
// request compares and types in one step, and a client may translate keys it
// received before the change with the map it fetches after it.
//
// Every change of the map is an XKB request that carries the key types along: a
// server that checks the width of each key row against the types in the request
// (Xwayland 22) refuses rows sent without them.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <utility>

#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

// Gives the XTEST keyboard the core keyboard's map where it differs.
void AlignTypingKeyboard(X11Session& session);

// Before a run of key events: when the core keyboard's map is no longer the XTEST
// keyboard's, gives it that map back, and sets replaced to the one it had (its
// device id in device_spec), for PutMapBack after the click; else to null. False
// when the server refused to give it back: the click's keys would be read with
// another layout.
bool KeepClickMap(X11Session& session, XkbDescPtr& replaced);
// Gives the core keyboard the map that KeepClickMap replaced, and frees it.
void PutMapBack(Display* display, XkbDescPtr map);

// The core keyboard's XKB map with the parts of mask and its key types; null when
// the server has no XKB.
XkbDescPtr ReadKeyRows(Display* display, unsigned mask);
// The group of a key that the keyboard's group selects; -1 for a key without groups.
int GroupOfKey(XkbDescPtr xkb, KeyCode keycode, int group);

// Sends the key rows from first to last of a map that ReadKeyRows read as one
// change of the keyboards' maps. False when the server refused it.
bool SendRows(Display* display, XkbDescPtr rows, KeyCode first, KeyCode last);
// The plain and Shift keysym of a key row as the bar binds it to a spare keycode
// (one group of two levels); NoSymbol twice for any other row.
std::pair<KeySym, KeySym> BoundLevels(XkbDescPtr rows, KeyCode keycode);

}  // namespace keystrip::x11
