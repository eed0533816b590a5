#include "platform/x11/spare_key_timer.h"

#include <FL/Fl.H>

namespace keystrip::x11 {
namespace {

// Long enough for the receiving clients to translate the events of a click.
constexpr double kSpareKeyRelease = 1.0;

void ReleaseSpareKeys(void* keyboard) { static_cast<X11Keyboard*>(keyboard)->ReleaseSpareKeys(); }

}  // namespace

void SpareKeyTimer::ClickStarts() {
    Fl::remove_timeout(ReleaseSpareKeys, &keyboard_);
    keyboard_.ForgetMap();
}

void SpareKeyTimer::ClickEnded() {
    // The click's held-back key events go out before its bindings are counted.
    keyboard_.EndClick();
    if (keyboard_.HoldsSpareKeys()) Fl::add_timeout(kSpareKeyRelease, ReleaseSpareKeys, &keyboard_);
}

void SpareKeyTimer::ReleaseNow() {
    Fl::remove_timeout(ReleaseSpareKeys, &keyboard_);
    keyboard_.ReleaseSpareKeys();
}

}  // namespace keystrip::x11
