/*
 * Watches one descriptor at a time on FLTK's loop: Watch replaces any earlier watch, and FLTK
 * calls the static Readable with this object, which runs the stored callback.
 */
#include "platform/x11/bar/fltk_read_watch.h"

#include <FL/Fl.H>

#include <utility>

namespace keystrip::x11 {

void FltkReadWatch::Watch(int fd, std::function<void()> readable) {
    Stop();
    fd_ = fd;
    readable_ = std::move(readable);
    Fl::add_fd(fd_, FL_READ, Readable, this);
}

void FltkReadWatch::Stop() {
    // A descriptor of -1 marks that nothing is watched, so calling Stop a second time does
    // nothing.
    if (fd_ >= 0) Fl::remove_fd(fd_, FL_READ);
    fd_ = -1;
    readable_ = nullptr;
}

void FltkReadWatch::Readable(int, void* self) {
    auto* watch = static_cast<FltkReadWatch*>(self);
    if (watch->readable_) watch->readable_();
}

}  // namespace keystrip::x11
