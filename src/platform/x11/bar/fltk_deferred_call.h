// A deferred call on FLTK's event loop: a timeout.
#pragma once

#include "platform/x11/session/deferred_call.h"

namespace keystrip::x11 {

// Holds at most one pending call. The FLTK timeout is keyed by this object's address, so copying
// is deleted and the destructor cancels it.
class FltkDeferredCall final : public DeferredCall {
public:
    FltkDeferredCall() = default;
    ~FltkDeferredCall() override { Cancel(); }
    FltkDeferredCall(const FltkDeferredCall&) = delete;
    FltkDeferredCall& operator=(const FltkDeferredCall&) = delete;

    void Schedule(std::chrono::milliseconds delay, std::function<void()> call) override;
    void Cancel() override;

private:
    static void Run(void* self);
    std::function<void()> call_;
};

}  // namespace keystrip::x11
