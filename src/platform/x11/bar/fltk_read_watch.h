// A read watch on FLTK's event loop.
#pragma once

#include "platform/x11/session/read_watch.h"

namespace keystrip::x11 {

// Keeps the watched descriptor and its callback. The object's address is the user data FLTK hands
// back, so the object cannot be copied, and its destructor stops the watch before FLTK could call
// into it.
class FltkReadWatch final : public ReadWatch {
public:
    FltkReadWatch() = default;
    ~FltkReadWatch() override { Stop(); }
    FltkReadWatch(const FltkReadWatch&) = delete;
    FltkReadWatch& operator=(const FltkReadWatch&) = delete;

    void Watch(int fd, std::function<void()> readable) override;
    void Stop() override;

private:
    static void Readable(int fd, void* self);
    int fd_ = -1;
    std::function<void()> readable_;
};

}  // namespace keystrip::x11
