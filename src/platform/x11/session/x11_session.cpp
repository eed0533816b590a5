#include "platform/x11/session/x11_session.h"

#include <X11/Xlibint.h>

#include <cstdio>
#include <string>

namespace keystrip::x11 {
namespace {

// Xlib calls one error handler for the whole process, with no context but the
// connection: what it needs stands here. The traps' depth and the serial of the
// latest error that arrived while one was set (0, which no request has, before any).
int trapDepth = 0;
unsigned long lastTrappedError = 0;
// The double-buffer extension that FLTK draws through: its opcode and first error.
int doubleBufferOpcode = -1;
int doubleBufferFirstError = -1;

// A window that another client destroyed takes its back buffer with it: FLTK's
// next swap of it fails, which tells nothing the bar does not already know.
bool IsGoneBackBuffer(const XErrorEvent& error) {
    return doubleBufferOpcode >= 0 && error.request_code == doubleBufferOpcode &&
           error.error_code == doubleBufferFirstError;
}

int TakeError(Display* connection, XErrorEvent* error) {
    if (trapDepth > 0) {
        if (error->serial > lastTrappedError) lastTrappedError = error->serial;
        return 0;
    }
    if (!IsGoneBackBuffer(*error)) ReportError(connection, *error);
    return 0;
}

// The name of a request, as X's error database has it: "X_GetWindowAttributes",
// "XkbSetMap". An extension's requests go by its name and the minor code; the
// extensions this process uses are known to Xlib without asking the server, which
// an error handler must not do.
std::string RequestName(Display* connection, const XErrorEvent& error) {
    std::string database = "XRequest";
    std::string code = std::to_string(error.request_code);
    for (_XExtension* extension = connection->ext_procs; extension; extension = extension->next) {
        if (extension->name && extension->codes.major_opcode == error.request_code) {
            database = extension->name;
            code = std::to_string(error.minor_code);
        }
    }
    const std::string fallback = database + " " + code;
    char name[80] = "";
    XGetErrorDatabaseText(connection, database.c_str(), code.c_str(), fallback.c_str(), name, sizeof name);
    return name;
}

}  // namespace

void ReportError(Display* connection, const XErrorEvent& error) {
    char text[160] = "";
    XGetErrorText(connection, error.error_code, text, sizeof text);
    std::fprintf(stderr, "keystrip: the X server refused a request (%s): %s\n",
                 RequestName(connection, error).c_str(), text);
}

X11Session::X11Session() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    XSetErrorHandler(TakeError);
    int firstEvent = 0;
    if (!XQueryExtension(display_, "DOUBLE-BUFFER", &doubleBufferOpcode, &firstEvent,
                         &doubleBufferFirstError))
        doubleBufferOpcode = -1;
}

// The connections close as the process ends, after the services have given back
// what they changed: an X connection that ends gives back nothing of that itself.
X11Session::~X11Session() = default;

Display* X11Session::Connection() {
    SendHeldKeyEvents();
    return display_;
}

Atom X11Session::AtomOf(const char* name) {
    auto found = atoms_.find(name);
    if (found != atoms_.end()) return found->second;
    const Atom atom = XInternAtom(display_, name, False);
    atoms_.emplace(name, atom);
    return atom;
}

bool X11Session::IsOwnWindow(Window window) const {
    return display_ && (window & ~display_->resource_mask) == display_->resource_base;
}

Display* X11Session::RootListener() {
    if (!rootListenerOpened_ && display_) {
        rootListenerOpened_ = true;
        rootListener_ = XOpenDisplay(DisplayString(display_));
    }
    return rootListener_;
}

ServerGrab::ServerGrab(X11Session& session) : session_(session) {
    if (session_.serverGrabs_++ == 0) XGrabServer(session_.display_);
}

ServerGrab::~ServerGrab() {
    if (--session_.serverGrabs_ > 0) return;
    XUngrabServer(session_.display_);
    XFlush(session_.display_);
}

// Errors come with the serial of their request, so a trap tells its own from
// earlier ones without waiting for the server first.
ErrorTrap::ErrorTrap(Display* display) : display_(display), first_(NextRequest(display)) { ++trapDepth; }

ErrorTrap::~ErrorTrap() {
    // The errors of the requests trapped are taken before the trap goes.
    if (LastKnownRequestProcessed(display_) + 1 < NextRequest(display_)) XSync(display_, False);
    --trapDepth;
}

bool ErrorTrap::Failed() {
    XSync(display_, False);
    return lastTrappedError >= first_;
}

}  // namespace keystrip::x11
