// The keyboard that XTest's key events come from, whose map clients read them with.
//
// The server injects XTest's events through a keyboard device of its own (the
// XTEST slave of the core keyboard), and the core keyboard takes on the map of
// whichever device sent the last event. Xvfb and Xorg give every keyboard the same
// map, but Xwayland does not: it gives the compositor's keymaps to the seat's
// keyboard and the core keyboard only, and the XTEST keyboard keeps the server's
// own. So the bar reads and changes the XTEST keyboard's map alone: the user's own
// keyboard is never touched, and a layout that the compositor replaces never takes
// a spare keycode's binding with it. A change reaches the core keyboard at once
// when the XTEST keyboard sent the last event, else with the next key event.
//
// Every change is an XKB request that carries the device's key types along: a
// server that checks the width of each key row against the types in the request
// (Xwayland 22) refuses rows sent without them.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <vector>

namespace keystrip::x11 {

// The XKB device of the XTEST keyboard, or the core keyboard where there is none.
unsigned TypingKeyboardOf(Display* display);

// The typing keyboard's XKB map with the parts of mask and its key types; null
// when the server has no XKB.
XkbDescPtr ReadTypingMap(Display* display, unsigned mask);

// Sends the key rows from first to last of a map that ReadTypingMap read as one
// change of the typing keyboard's map. False when the server refused it.
bool SendRows(Display* display, XkbDescPtr rows, KeyCode first, KeyCode last);

// The columns of the core keyboard map for the keycodes from first to last (plain,
// Shift, the second group's two, then the third and fourth levels of the first),
// perKeycode to a keycode, as the core protocol reports them.
std::vector<KeySym> CoreColumnsOf(XkbDescPtr xkb, int first, int last, int& perKeycode);

}  // namespace keystrip::x11
