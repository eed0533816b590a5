// Client messages: requests to the window manager, WM_PROTOCOLS messages to
// clients, and pings. They use the session's raw connection: a service has sent
// the held-back key events as it took the connection, and the keyboard asks
// for pings while it sends them.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <initializer_list>

namespace keystrip::x11 {

class X11Session;

// A client message of format 32 about the window, its words in order (at most five).
XEvent ClientMessageEvent(Window window, Atom messageType, std::initializer_list<long> words);

// Sends a client message of format 32 to the root window as the window managers expect it.
void SendRootMessage(X11Session& session, Window window, Atom messageType, long d0, long d1 = 0, long d2 = 0,
                     long d3 = 0, long d4 = 0);
// Sends a client a WM_PROTOCOLS message of that protocol with its two further
// words; false when the client is gone.
bool SendProtocolMessage(X11Session& session, Window client, const char* protocol, long second, long third);
// True when the client answers _NET_WM_PING (EWMH): it lists it in WM_PROTOCOLS.
bool AnswersPing(X11Session& session, Window client);
// Sends the client a _NET_WM_PING after everything sent so far and waits, at most
// timeout, for its answer. A client handles the events of its connection in
// order, so once it has answered it has read every event it got before the ping:
// the key events, and the keyboard map's changes, which it has then taken in.
// False when no answer came in time.
bool PingClient(X11Session& session, Window client, std::chrono::milliseconds timeout);

}  // namespace keystrip::x11
