// The X11 services together, ready to be installed as the process's platform.
#pragma once

#include "platform/platform.h"
#include "platform/posix/posix_file_service.h"
#include "platform/x11/bar/fltk_bar.h"
#include "platform/x11/bar/fltk_deferred_call.h"
#include "platform/x11/bar/fltk_dialogs.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/system/x11_system.h"
#include "platform/x11/windows/x11_windows.h"

namespace keystrip::x11 {

class X11Platform {
public:
    X11Platform() : keyboard_(spareKeyRelease_) {}
    Platform Services() { return Platform{&keyboard_, &system_, &windows_, &files_, &dialogs_, &bar_}; }
    X11Keyboard& Keyboard() { return keyboard_; }

private:
    FltkDeferredCall spareKeyRelease_;  // outlives the keyboard, which cancels it
    X11Keyboard keyboard_;
    X11System system_;
    X11Windows windows_;
    posix::PosixFileService files_;
    FltkDialogs dialogs_;
    FltkBar bar_;
};

}  // namespace keystrip::x11
