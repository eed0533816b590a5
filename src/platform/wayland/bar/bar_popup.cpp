/*
 * Shows a tooltip or menu as an xdg popup whose parent is the bar's layer surface. The constructor
 * sets up the surface, the positioner and the popup, and commits with no buffer. The compositor's
 * configure then reaches Configured, which acks it and makes the first Repaint. Repaint draws
 * through the Painter into an shm buffer of device pixels. After Dismissed sets open_ false,
 * nothing is drawn again, and the owner has to destroy the popup.
 */
#include "platform/wayland/bar/bar_popup.h"

#include <algorithm>

#include "layer-shell-client.h"
#include "xdg-shell-client.h"

namespace keystrip::wayland {
namespace {

const xdg_surface_listener kXdgSurfaceListener = {
    [](void* data, xdg_surface*, uint32_t serial) { static_cast<BarPopup*>(data)->Configured(serial); },
};

const xdg_popup_listener kPopupListener = {
    [](void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {},
    [](void* data, xdg_popup*) { static_cast<BarPopup*>(data)->Dismissed(); },
    [](void*, xdg_popup*, uint32_t) {},
};

}  // namespace

BarPopup::BarPopup(BarGlobals& globals, zwlr_layer_surface_v1* parent, const PixelRect& anchor,
                   PixelSize size, int scale, Painter paint)
    : globals_(globals),
      buffers_(globals.Shm()),
      size_{std::max(1, size.width), std::max(1, size.height)},
      scale_(std::max(1, scale)),
      paint_(std::move(paint)) {
    surface_ = wl_compositor_create_surface(globals_.Compositor());
    xdgSurface_ = xdg_wm_base_get_xdg_surface(globals_.WmBase(), surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
    xdg_positioner* positioner = xdg_wm_base_create_positioner(globals_.WmBase());
    xdg_positioner_set_size(positioner, size_.width, size_.height);
    // An empty anchor rectangle is widened to one pixel, because the positioner requires a
    // positive size.
    xdg_positioner_set_anchor_rect(positioner, anchor.left, anchor.top,
                                   std::max(1, anchor.right - anchor.left),
                                   std::max(1, anchor.bottom - anchor.top));
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_BOTTOM_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    // At an output's edge, the compositor may slide the popup sideways or flip it above the
    // anchor.
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    // Made with no xdg parent. The layer surface becomes its parent through get_popup, which must
    // come before the first commit.
    popup_ = xdg_surface_get_popup(xdgSurface_, nullptr, positioner);
    xdg_positioner_destroy(positioner);
    xdg_popup_add_listener(popup_, &kPopupListener, this);
    zwlr_layer_surface_v1_get_popup(parent, popup_);
    // The first commit carries no buffer and asks the compositor for the configure that Configured
    // answers.
    wl_surface_commit(surface_);
    globals_.TheSession().Flush();
}

BarPopup::~BarPopup() {
    // The role objects go first, then the xdg surface, then the wl_surface, in the reverse of
    // creation order.
    if (popup_) xdg_popup_destroy(popup_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    if (surface_) wl_surface_destroy(surface_);
    globals_.TheSession().Flush();
}

void BarPopup::Configured(std::uint32_t serial) {
    // The ack must come before the commit that Repaint makes with the first buffer.
    xdg_surface_ack_configure(xdgSurface_, serial);
    configured_ = true;
    Repaint();
}

void BarPopup::Repaint() {
    if (!configured_ || !open_) return;
    // The buffer is in device pixels. For example, a 200x40 popup at scale 2 takes a 400x80
    // buffer. When Take gives none, this frame is skipped.
    ShmBuffers::Buffer* buffer = buffers_.Take(size_.width * scale_, size_.height * scale_);
    if (!buffer) return;
    cairo_t* cr = cairo_create(buffer->surface);
    // The Painter works in logical size, and the cairo scale maps that onto the larger buffer.
    cairo_scale(cr, scale_, scale_);
    paint_(cr, size_.width, size_.height);
    cairo_destroy(cr);
    cairo_surface_flush(buffer->surface);
    wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, buffer->width, buffer->height);
    wl_surface_commit(surface_);
    globals_.TheSession().Flush();
}

}  // namespace keystrip::wayland
