// How long the X11 layer waits for others, each wait bounded, and why each has
// its length. A signal ends any of them (WaitUntil).
#pragma once

#include <chrono>

namespace keystrip::x11::timeouts {

using std::chrono::milliseconds;

// The longest the window manager may take to carry out a request (an
// activation, an Alt+Tab). On a busy machine it can lag seconds behind, for
// instance after spare keys were bound: for every change of the keyboard map
// it reads the map and grabs its key bindings again. Clients that confirm
// reading (a ping, a fetch of the map) get as long.
inline constexpr milliseconds kWindowManager{5000};
// A client that does not answer pings, once it shows that it reads the events
// sent to it (or after the wait for that), is given this long to read the rest
// before a keycode they used changes its meaning.
inline constexpr milliseconds kUnconfirmedReading{50};
// Spare keycodes keep their characters this long after a click: long enough
// for the receiving clients to translate the click's events.
inline constexpr milliseconds kSpareKeyRelease{1000};
// A click that finds every free keycode held by other bars waits this long for
// them: they give theirs back a second after their clicks.
inline constexpr milliseconds kOtherBars{3000};
// The first keys of a click wait this long for the user to let go of the
// modifier keys held as the bar was clicked (Shift with the click, say).
inline constexpr milliseconds kUserModifiers{1000};
// A hotkey's click waits this long for the user to let go of the combination:
// a press is over sooner. Keys still held then are released for the click.
inline constexpr milliseconds kHotkeyRelease{1000};
// A window manager answers a frame-extents request at once, or not at all.
inline constexpr milliseconds kFrameExtents{300};
// A new form is mapped within this; past it the bar goes on without.
inline constexpr milliseconds kFormMapped{2000};
// A close request (WM_DELETE_WINDOW) may take this long to end the window.
inline constexpr milliseconds kClose{4000};
// A second start waits this long for a running bar to finish typing a click
// (a long text with pauses); so does a press from another start for its answer.
inline constexpr milliseconds kClickFinish{120000};
// A crashed bar gives the keyboard back over a new connection within this, or
// not at all: it must end.
inline constexpr unsigned kEmergencySeconds = 2;

}  // namespace keystrip::x11::timeouts
