// The process's one connection to the X server, shared by every X11 service and
// by FLTK, so that all requests reach the server in the order they were made.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace keystrip::x11 {

// The longest the window manager may take to carry out a request (an
// activation, an Alt+Tab). On a busy machine it can lag seconds behind, for
// instance after spare keys were bound: for every change of the keyboard map
// it reads the map and grabs its key bindings again.
inline constexpr std::chrono::milliseconds kWindowManagerWait{5000};

// The connection, opened on first use from $DISPLAY; null when there is no display.
Display* TheDisplay();
// Closes the connection (at exit, after the services have restored what they changed).
void CloseDisplay();

Atom AtomOf(const char* name);
Window RootOfScreen();

// No X error ends the bar. An error of a request made outside an ErrorTrap is
// written as one line on standard error; the bar goes on.
//
// An ErrorTrap takes the errors of the requests made while it lives (such as a
// window that vanished meanwhile) as its own: they are its owner's to handle, and
// nothing is written.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display = TheDisplay());
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Waits for the server to handle the requests so far; true when one made since
    // the trap was set failed.
    bool Failed();

private:
    Display* display_;
    unsigned long first_;  // the serial of the first request trapped
};

// Holds the server while it lives, so that what the bar reads and writes back
// meanwhile is not changed by another client in between. Nested holds keep the
// outermost one; the server is let go as it ends.
class ServerGrab {
public:
    explicit ServerGrab(Display* display);
    ~ServerGrab();
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    Display* display_;
};

// Writes the error as the bar reports an X error it did not expect: one line on
// standard error naming the request that failed.
void ReportError(Display* display, const XErrorEvent& error);

// A property of a window: the 32-bit items of a format-32 property (windows, atoms,
// cardinals) or the bytes of a format-8 one. Empty when missing.
std::vector<unsigned long> CardinalProperty(Window window, Atom property, Atom type);
std::string TextProperty(Window window, Atom property, Atom type);

// Sends a client message of format 32 to the root window as the window managers expect it.
void SendRootMessage(Window window, Atom messageType, long d0, long d1 = 0, long d2 = 0, long d3 = 0,
                     long d4 = 0);

// The keyboard holds its key events back while a click types. Whatever this
// connection sends that must come after them (a pause, the clipboard, a program
// started) sends them first.
void SendHeldKeyEvents();
// Installed by the keyboard; an empty function when it goes.
void SetHeldKeyEventSender(std::function<void()> sender);

// One property of one window to read; type AnyPropertyType takes it whatever its type.
struct PropertyRequest {
    Window window = None;
    Atom property = None;
    Atom type = AnyPropertyType;
};

// A property as read: its type (None when the window has no such property), its
// format and its items as they came, 1, 2 or 4 bytes each. A property of another
// type than the one asked for comes with its type and no items.
struct FetchedProperty {
    bool windowExists = true;
    Atom type = None;
    int format = 0;
    std::string bytes;
};

// Reads the properties with requests sent together and answered together: one
// round trip for all of them, however many windows they belong to. A window that
// does not exist (any more) gives windowExists false.
std::vector<FetchedProperty> FetchProperties(const std::vector<PropertyRequest>& requests);
// The 32-bit items of a property of format 32; empty for any other.
std::vector<unsigned long> ItemsOf(const FetchedProperty& property);

// True when this process's connection created the window.
bool IsOwnWindow(Window window);
// The top-level client window that holds the window (the window manager's
// WM_STATE marks it, or without a manager the child of the root), or None.
Window ClientWindowOf(Window window);
// True when the client answers _NET_WM_PING (EWMH): it lists it in WM_PROTOCOLS.
bool AnswersPing(Window client);
// Sends the client a _NET_WM_PING after everything sent so far and waits, at most
// timeout, for its answer. A client handles the events of its connection in
// order, so once it has answered it has read every event it got before the ping:
// the key events, and the keyboard map's changes, which it has then taken in.
// False when no answer came in time.
bool PingClient(Window client, std::chrono::milliseconds timeout);

// Sends a client a WM_PROTOCOLS message of that protocol with its two further
// words; false when the client is gone.
bool SendProtocolMessage(Window client, const char* protocol, long second, long third);

}  // namespace keystrip::x11
