// A popup of the bar's layer surface: a hint's tooltip or the bar's menu. The
// compositor places it beside a rectangle of the bar and keeps it on the output.
// It takes no grab, so it never takes the keyboard: the bar closes it itself.
#pragma once

#include <wayland-client.h>

#include <functional>

#include "platform/platform.h"
#include "platform/wayland/bar/bar_globals.h"
#include "platform/wayland/bar/shm_buffers.h"

struct xdg_surface;
struct xdg_popup;
struct zwlr_layer_surface_v1;

namespace keystrip::wayland {

class BarPopup {
public:
    // Draws the popup's content at its logical size (the context is scaled).
    using Painter = std::function<void(cairo_t* cr, int width, int height)>;

    // A popup of that logical size below the anchor rectangle (surface
    // coordinates of the bar), drawn by paint at the scale given.
    BarPopup(BarGlobals& globals, zwlr_layer_surface_v1* parent, const PixelRect& anchor, PixelSize size,
             int scale, Painter paint);
    ~BarPopup();
    BarPopup(const BarPopup&) = delete;
    BarPopup& operator=(const BarPopup&) = delete;

    wl_surface* Surface() const { return surface_; }
    // False once the compositor has dismissed it.
    bool Open() const { return open_; }
    // Draws the content again.
    void Repaint();

    // For the listeners.
    void Configured(std::uint32_t serial);
    void Dismissed() { open_ = false; }

private:
    BarGlobals& globals_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_popup* popup_ = nullptr;
    ShmBuffers buffers_;
    PixelSize size_;
    int scale_ = 1;
    Painter paint_;
    bool configured_ = false;
    bool open_ = true;
};

}  // namespace keystrip::wayland
