// The bar's session with the X server: its one connection, shared by every X11
// service and by FLTK, so that all requests reach the server in the order they
// were made; the atoms interned on it; the held-back key events; and the server
// holds. Each service that talks to the server is handed the session.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>

namespace keystrip::x11 {

// The keyboard holds its key events back while a click types (see X11Keyboard).
class HeldKeyEvents {
public:
    // Sends the events held back, with the keyboard map changes they need.
    virtual void SendHeld() = 0;
    // Reads ahead what a click's keys will need, while the bar waits for another
    // client (a window manager carrying out an activation) and has nothing else to do.
    virtual void ReadAhead() = 0;

protected:
    ~HeldKeyEvents() = default;
};

class X11Session {
public:
    // Opens the connection from $DISPLAY; Connected() is false without one.
    X11Session();
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The connection for a service's requests: whatever a service does comes
    // after the key events typed before it, so those held back go out first.
    Display* Connection();
    // The connection as it is, for the keyboard that holds the events back and
    // for what it calls while it sends them.
    Display* RawConnection() const { return display_; }
    Window Root() const { return DefaultRootWindow(display_); }
    Atom AtomOf(const char* name);
    // True when this connection created the window.
    bool IsOwnWindow(Window window) const;

    // The keyboard that holds key events back; null as it goes.
    void SetHeldKeyEvents(HeldKeyEvents* keyboard) { held_ = keyboard; }
    void SendHeldKeyEvents() {
        if (held_) held_->SendHeld();
    }
    void ReadKeysAhead() {
        if (held_) held_->ReadAhead();
    }

    // A connection of its own that listens to the root window's client messages
    // (the answers to pings), so that the bar's connection never sees the
    // structure events of every window; null when it cannot be opened.
    Display* RootListener();

private:
    friend class ServerGrab;

    Display* display_ = nullptr;
    Display* rootListener_ = nullptr;
    bool rootListenerOpened_ = false;
    std::map<std::string, Atom> atoms_;
    HeldKeyEvents* held_ = nullptr;
    int serverGrabs_ = 0;
};

// No X error ends the bar. An error of a request made outside an ErrorTrap is
// written as one line on standard error; the bar goes on.
//
// An ErrorTrap takes the errors of the requests made on that connection while
// it lives (such as a window that vanished meanwhile) as its own: they are its
// owner's to handle, and nothing is written.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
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
    explicit ServerGrab(X11Session& session);
    ~ServerGrab();
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    X11Session& session_;
};

// Writes the error as the bar reports an X error it did not expect: one line on
// standard error naming the request that failed.
void ReportError(Display* display, const XErrorEvent& error);

}  // namespace keystrip::x11
