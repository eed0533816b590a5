#include "platform/wayland/bar/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace keystrip::wayland {
namespace {

const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer*) { static_cast<ShmBuffers::Buffer*>(data)->busy = false; },
};

// Buffers kept beside the ones in use: enough for double buffering and a popup.
constexpr std::size_t kKeptBuffers = 3;

}  // namespace

ShmBuffers::~ShmBuffers() {
    for (auto& buffer : buffers_) Release(*buffer);
}

void ShmBuffers::Release(Buffer& buffer) {
    if (buffer.surface) cairo_surface_destroy(buffer.surface);
    if (buffer.buffer) wl_buffer_destroy(buffer.buffer);
    if (buffer.pixels) munmap(buffer.pixels, buffer.bytes);
    buffer = Buffer{};
}

ShmBuffers::Buffer* ShmBuffers::Take(int width, int height) {
    if (!shm_ || width <= 0 || height <= 0) return nullptr;
    for (auto& buffer : buffers_) {
        if (!buffer->busy && buffer->width == width && buffer->height == height) {
            buffer->busy = true;
            return buffer.get();
        }
    }
    // Free buffers of other sizes serve no more.
    std::erase_if(buffers_, [](const std::unique_ptr<Buffer>& buffer) {
        if (buffer->busy) return false;
        Release(*buffer);
        return true;
    });
    std::unique_ptr<Buffer> made = Make(width, height);
    if (!made) return nullptr;
    made->busy = true;
    buffers_.push_back(std::move(made));
    if (buffers_.size() > kKeptBuffers + 1) {
        // The compositor holds too many: the oldest is given up on.
        Release(*buffers_.front());
        buffers_.erase(buffers_.begin());
    }
    return buffers_.back().get();
}

std::unique_ptr<ShmBuffers::Buffer> ShmBuffers::Make(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    if (bytes > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    const int fd = memfd_create("keystrip-bar", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    auto buffer = std::make_unique<Buffer>();
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(bytes));
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer->buffer, &kBufferListener, buffer.get());
    buffer->pixels = pixels;
    buffer->bytes = bytes;
    buffer->width = width;
    buffer->height = height;
    buffer->surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                          CAIRO_FORMAT_ARGB32, width, height, stride);
    return buffer;
}

}  // namespace keystrip::wayland
