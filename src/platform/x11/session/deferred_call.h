// A function that the bar's event loop calls once, a while from now, so that a
// service can act after the current event without knowing the loop.
#pragma once

#include <chrono>
#include <functional>

namespace keystrip::x11 {

class DeferredCall {
public:
    virtual ~DeferredCall() = default;
    // Replaces the call pending, if any.
    virtual void Schedule(std::chrono::milliseconds delay, std::function<void()> call) = 0;
    virtual void Cancel() = 0;
};

}  // namespace keystrip::x11
