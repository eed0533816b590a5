// Pixel buffers in shared memory that the compositor reads the bar's surfaces
// from, each with a cairo surface to draw in.
//
// A buffer is the compositor's from its attachment until it releases it; the
// next frame takes a free buffer of the right size or makes one, so that a
// frame never draws into pixels the compositor may still be reading.
#pragma once

#include <cairo.h>
#include <wayland-client.h>

#include <memory>
#include <vector>

namespace keystrip::wayland {

class ShmBuffers {
public:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        cairo_surface_t* surface = nullptr;
        void* pixels = nullptr;
        std::size_t bytes = 0;
        int width = 0;
        int height = 0;
        bool busy = false;
    };

    explicit ShmBuffers(wl_shm* shm) : shm_(shm) {}
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // A buffer of that size in pixels that the compositor does not hold, or null
    // when none can be made. It is marked busy: attach it now.
    Buffer* Take(int width, int height);

private:
    std::unique_ptr<Buffer> Make(int width, int height);
    static void Release(Buffer& buffer);

    wl_shm* shm_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
};

}  // namespace keystrip::wayland
