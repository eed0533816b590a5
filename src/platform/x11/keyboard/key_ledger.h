// What the bar has changed on the server's keyboard, so that it can be given
// back however the bar ends.
//
// In the process: the keys its key events hold down and the keysyms bound to
// spare keycodes, in plain memory that a signal handler may read; the emergency
// release gives them back over a connection of its own, for the moments when the
// process's connection cannot be used (a crash half-way through a request, or a
// connection that is lost).
//
// On the root window, for later starts: property _KEYSTRIP_SPARE_KEYS lists the
// keycodes each bar has bound (its owner window, the keycode, the plain and the
// Shift keysym). A bar that was killed leaves its entries behind with its owner
// window gone; the next bar to type gives those keycodes back.
#pragma once

#include <X11/Xlib.h>

#include <set>

#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

// The root property that lists the bars' bindings, interned on the connection
// given (the emergency release and the map watch have connections of their own).
Atom LedgerAtom(Display* display);

// A key event the bar sent.
void NoteKeyEvent(KeyCode keycode, bool pressed);
// Releases the keys that the key events sent hold down.
void ReleaseKeysDown(Display* display);
// The keysyms now bound to a spare keycode; NoSymbol twice when it is given back.
void NoteBinding(X11Session& session, KeyCode keycode, KeySym plain, KeySym shifted);
// Every spare keycode the bar bound is given back: its root entries go.
void NoteAllUnbound(X11Session& session);

// The spare keycodes that other running bars have bound: their keysyms are theirs
// to give back at any time, so they are not this bar's to type with.
std::set<KeyCode> KeycodesOfOtherBars(X11Session& session);

// Over a new connection to the display: releases the keys noted down and gives
// back the spare keycodes that still carry what was bound to them. Bounded in
// time; for the last moments of the process, from a signal handler.
void EmergencyRelease();

// Gives back the spare keycodes of bars that ended without doing so (their owner
// window is gone), where they still carry what those bars bound.
void ReleaseKeysOfEndedBars(X11Session& session);

}  // namespace keystrip::x11
