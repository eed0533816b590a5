/*
 * Runs one pending call through an FLTK timeout, and scheduling again replaces any call still
 * pending.
 */
#include "platform/x11/bar/fltk_deferred_call.h"

#include <FL/Fl.H>

#include <utility>

namespace keystrip::x11 {

void FltkDeferredCall::Schedule(std::chrono::milliseconds delay, std::function<void()> call) {
    // Cancelling first leaves at most one timeout and one stored call.
    Cancel();
    call_ = std::move(call);
    Fl::add_timeout(std::chrono::duration<double>(delay).count(), Run, this);
}

void FltkDeferredCall::Cancel() {
    Fl::remove_timeout(Run, this);
    call_ = nullptr;
}

void FltkDeferredCall::Run(void* self) {
    // Taken first: the call may schedule the next one.
    std::function<void()> call = std::move(static_cast<FltkDeferredCall*>(self)->call_);
    if (call) call();
}

}  // namespace keystrip::x11
