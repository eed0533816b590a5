// A file descriptor that the bar's event loop watches for a service: the
// function runs from the loop whenever there is something to read.
#pragma once

#include <functional>

namespace keystrip::x11 {

class ReadWatch {
public:
    virtual ~ReadWatch() = default;
    // Replaces what was watched before, if anything.
    virtual void Watch(int fd, std::function<void()> readable) = 0;
    virtual void Stop() = 0;
};

}  // namespace keystrip::x11
