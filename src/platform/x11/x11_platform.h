// The X11 services together, ready to be installed as the process's platform.
#pragma once

#include "platform/platform.h"
#include "platform/posix/posix_file_service.h"
#include "platform/x11/bar/fltk_bar.h"
#include "platform/x11/bar/fltk_deferred_call.h"
#include "platform/x11/bar/fltk_dialogs.h"
#include "platform/x11/bar/fltk_read_watch.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/session/x11_session.h"
#include "platform/x11/system/x11_system.h"
#include "platform/x11/windows/x11_windows.h"

namespace keystrip::x11 {

class X11Platform {
public:
    X11Platform()
        : keyboard_(session_, spareKeyRelease_),
          system_(session_),
          windows_(session_, titleEvents_),
          dialogs_(session_),
          bar_(session_) {}
    // False without a display: then no service can do anything.
    bool Connected() const { return session_.Connected(); }
    X11Session& Session() { return session_; }
    Platform Services() { return Platform{&keyboard_, &system_, &windows_, &files_, &dialogs_, &bar_}; }
    X11Keyboard& Keyboard() { return keyboard_; }

private:
    X11Session session_;                // first made, last gone: every service uses it
    FltkDeferredCall spareKeyRelease_;  // outlives the keyboard, which cancels it
    FltkReadWatch titleEvents_;         // outlives the window service, which stops it
    X11Keyboard keyboard_;
    X11System system_;
    X11Windows windows_;
    posix::PosixFileService files_;
    FltkDialogs dialogs_;
    FltkBar bar_;
};

}  // namespace keystrip::x11
