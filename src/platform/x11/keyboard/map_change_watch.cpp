#include "platform/x11/keyboard/map_change_watch.h"

#include <X11/XKBlib.h>

#include "platform/x11/keyboard/key_ledger.h"
#include "platform/x11/keyboard/typing_keyboard.h"

namespace keystrip::x11 {

MapChangeWatch::~MapChangeWatch() {
    if (watch_) XCloseDisplay(watch_);
}

bool MapChangeWatch::Start(Display* display) {
    if (watch_) return true;
    if (unavailable_ || !display) return false;
    unavailable_ = true;  // until it has started
    watch_ = XOpenDisplay(DisplayString(display));
    if (!watch_) return false;
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(watch_, &opcode, &xkbEvent_, &error, &major, &minor)) {
        XCloseDisplay(watch_);
        watch_ = nullptr;
        return false;
    }
    constexpr unsigned kMapEvents = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
    XkbSelectEvents(watch_, XkbUseCoreKbd, kMapEvents, kMapEvents);
    if (const int typing = TypingKeyboardOf(watch_); typing != 0)
        XkbSelectEvents(watch_, static_cast<unsigned>(typing), kMapEvents, kMapEvents);
    constexpr unsigned long kState = XkbGroupStateMask | XkbModifierLockMask;
    XkbSelectEventDetails(watch_, XkbUseCoreKbd, XkbStateNotify, kState, kState);
    ledger_ = LedgerAtom(watch_);
    XSelectInput(watch_, DefaultRootWindow(watch_), PropertyChangeMask);
    unavailable_ = false;
    changed_ = keyboardsChanged_ = true;  // whatever changed before the selection
    return true;
}

bool MapChangeWatch::Look(Display* display) {
    if (!Start(display)) return false;
    XSync(watch_, False);
    while (XPending(watch_)) {
        XEvent event;
        XNextEvent(watch_, &event);
        if (event.type == xkbEvent_) {
            changed_ = true;
            if (reinterpret_cast<const XkbAnyEvent&>(event).xkb_type != XkbStateNotify)
                keyboardsChanged_ = true;
        } else if (event.type == PropertyNotify && event.xproperty.atom == ledger_) {
            changed_ = true;
        }
    }
    return true;
}

}  // namespace keystrip::x11
