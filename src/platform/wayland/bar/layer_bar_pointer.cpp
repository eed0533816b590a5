// The layer-surface bar and the pointer: hover, clicks, the drags that move
// and size it, the cursor.
#include "platform/wayland/bar/layer_bar.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/wayland/bar/layer_bar_look.h"
#include "relative-pointer-client.h"

namespace keystrip::wayland {
namespace {

using namespace look;

// Slots follow the pointer listener's event order: enter, leave, motion and button forward to the
// bar, which is the listener's data, with fixed-point positions turned into doubles. The remaining
// events, such as the wheel's axis, are ignored, but their empty handlers must stay so the table
// keeps the listener's layout.
const wl_pointer_listener kPointerListener = {
    [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        static_cast<LayerBar*>(data)->PointerEnter(serial, surface, wl_fixed_to_double(x),
                                                   wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, uint32_t, wl_surface* surface) {
        static_cast<LayerBar*>(data)->PointerLeave(surface);
    },
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        static_cast<LayerBar*>(data)->PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
        // Any state other than pressed counts as a release.
        static_cast<LayerBar*>(data)->PointerButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

// Only the accelerated deltas are forwarded; the time stamp and the unaccelerated pair are
// ignored.
const zwp_relative_pointer_v1_listener kRelativePointerListener = {
    [](void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy, wl_fixed_t,
       wl_fixed_t) {
        static_cast<LayerBar*>(data)->PointerMoved(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
    },
};

}  // namespace

// Binds the pointer when the seat gains that capability and releases it when it loses it. The
// relative pointer is made only where the compositor offers its manager; without it, a move is
// applied once, when the left button is released.
void LayerBar::SeatChanged() {
    const bool has = (globals_.SeatCapabilities() & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (has && !pointer_) {
        pointer_ = wl_seat_get_pointer(globals_.Seat());
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
        if (globals_.RelativePointers()) {
            relativePointer_ =
                zwp_relative_pointer_manager_v1_get_relative_pointer(globals_.RelativePointers(), pointer_);
            zwp_relative_pointer_v1_add_listener(relativePointer_, &kRelativePointerListener, this);
        }
    } else if (!has && pointer_) {
        ReleasePointer();
    }
}

// The relative pointer is destroyed before the pointer it was made from. The cursor surface and
// theme go too, and clearing cursorName_ makes the next motion send a cursor again.
void LayerBar::ReleasePointer() {
    if (relativePointer_) zwp_relative_pointer_v1_destroy(relativePointer_);
    if (pointer_) wl_pointer_release(pointer_);
    relativePointer_ = nullptr;
    pointer_ = nullptr;
    if (cursorSurface_) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
    cursorSurface_ = nullptr;
    cursorTheme_ = nullptr;
    cursorName_ = nullptr;
}

// buttons_ is ordered by tag, so where bounds overlap the highest tag wins.
int LayerBar::ButtonAt(double x, double y) const {
    // The last added lies on top where buttons overlap.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
        if (Contains(it->second.bounds, x, y)) return it->first;
    return -1;
}

// Returning on an unchanged tag keeps every motion within one button from restarting the hint's
// timer. Passing straight from one button to another while a hint was shown replaces the due time
// ScheduleHint set with kNextHintDelay, 200 ms.
void LayerBar::SetHot(int tag) {
    if (tag == hot_) return;
    hot_ = tag;
    dirty_ = true;
    const bool hadHint = hint_ != nullptr;
    HideHint();
    if (tag >= 0) ScheduleHint();
    if (hadHint && tag >= 0) hintDue_ = Clock::now() + kNextHintDelay;
}

// Positions are in the surface's logical coordinates. With a width of 200 and kSizingEdge of 3, x
// from 197 up is the right edge, the same test PointerButton uses to start sizing.
const char* LayerBar::CursorAt(double x, double y) const {
    const bool right = x >= outer_.right - outer_.left - kSizingEdge;
    const bool bottom = y >= outer_.bottom - outer_.top - kSizingEdge;
    return right && bottom ? "bottom_right_corner"
           : right         ? "right_side"
           : bottom        ? "bottom_side"
                           : "left_ptr";
}

// The theme is loaded at the cursor size times the buffer scale and reloaded when the scale
// changes. With XCURSOR_SIZE unset and scale 2 it loads 48-pixel images, and buffer scale 2 shows
// them at 24 logical pixels, so the hotspot is divided by the scale. A missing name falls back to
// left_ptr, then default; with none of them the cursor is left as it was.
void LayerBar::ShowCursor(const char* name) {
    if (!pointer_) return;
    cursorName_ = name;
    const int scale = BufferScale();
    if (!cursorTheme_ || cursorScale_ != scale) {
        if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
        const char* size = std::getenv("XCURSOR_SIZE");
        // A missing, non-numeric or non-positive XCURSOR_SIZE falls back to kCursorSize.
        const int pixels = size && std::atoi(size) > 0 ? std::atoi(size) : kCursorSize;
        cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels * scale, globals_.Shm());
        cursorScale_ = scale;
    }
    wl_cursor* cursor = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, name) : nullptr;
    if (!cursor && cursorTheme_) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
    if (!cursor && cursorTheme_) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "default");
    if (!cursor || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    // One cursor surface is made and reused for every later cursor until the pointer is released.
    if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(globals_.Compositor());
    wl_surface_set_buffer_scale(cursorSurface_, scale);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, static_cast<int32_t>(image->width),
                             static_cast<int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    // Setting the cursor names the serial of the pointer's latest entry.
    wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_,
                          static_cast<int32_t>(image->hotspot_x) / scale,
                          static_cast<int32_t>(image->hotspot_y) / scale);
}

// pointerSurface_ is set first because PointerMotion decides by it which surface the motion is on.
// Over a popup the cursor is the arrow; over the bar it depends on the sizing edges.
void LayerBar::PointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y) {
    pointerSurface_ = surface;
    enterSerial_ = serial;
    ShowCursor(surface == surface_ ? CursorAt(x, y) : "left_ptr");
    if (menu_ && surface == menu_->Surface()) {
        // Marks that the pointer has really been in the menu, so only a leave after that closes
        // it.
        menuEntered_ = true;
        PointerMotion(x, y);
        return;
    }
    if (surface != surface_) return;
    pointerX_ = x;
    pointerY_ = y;
    SetHot(ButtonAt(x, y));
}

void LayerBar::PointerLeave(wl_surface* surface) {
    if (menu_ && surface == menu_->Surface()) {
        // The menu takes no grab: leaving it closes it.
        if (menuEntered_) Post([this] { CloseMenu(); });
    } else if (surface == surface_) {
        SetHot(-1);
    }
    // Cleared only for the surface left, in case an entry into another surface was already
    // handled.
    if (pointerSurface_ == surface) pointerSurface_ = nullptr;
}

void LayerBar::PointerMotion(double x, double y) {
    if (menu_ && pointerSurface_ == menu_->Surface()) {
        // The menu's single item counts as highlighted at any non-negative position; it is
        // repainted only when that changes.
        const bool hot = x >= 0 && y >= 0;
        if (hot != menuHot_) {
            menuHot_ = hot;
            menu_->Repaint();
        }
        return;
    }
    if (pointerSurface_ != surface_) return;
    pointerX_ = x;
    pointerY_ = y;
    // A moving bar follows the relative motion: compositors differ in where
    // they take the positions of a drag from once the surface has moved.
    if (drag_ == Drag::Moving) return;
    // The size is the drag's starting size plus how far the pointer has gone since the press, at
    // least 1. Starting at width 200 with the press at x 198, a pointer at x 250 gives 252, which
    // Fitted then holds within the output.
    if (drag_ == Drag::Sizing) {
        const int width = std::max(1, dragStart_.right - dragStart_.left +
                                          (sizingRight_ ? static_cast<int>(std::lround(x - dragX_)) : 0));
        const int height = std::max(1, dragStart_.bottom - dragStart_.top +
                                           (sizingBottom_ ? static_cast<int>(std::lround(y - dragY_)) : 0));
        const PixelRect sized = Fitted({outer_.left, outer_.top, Saturated(std::int64_t{outer_.left} + width),
                                        Saturated(std::int64_t{outer_.top} + height)});
        // An unchanged size posts nothing.
        if (sized.right == outer_.right && sized.bottom == outer_.bottom) return;
        outer_ = sized;
        // Sized once the events that have come are handled: waiting for the
        // compositor's configure handles events of the bar's queue.
        if (!sizePosted_) {
            sizePosted_ = true;
            Post([this] {
                sizePosted_ = false;
                Place(true);
                if (sink_) sink_->Resized();
                dirty_ = true;
            });
        }
        return;
    }
    // The cursor is sent again only when its name changes.
    if (const char* cursor = CursorAt(x, y); !cursorName_ || std::strcmp(cursor, cursorName_) != 0)
        ShowCursor(cursor);
    SetHot(ButtonAt(x, y));
}

void LayerBar::PointerMoved(double dx, double dy) {
    if (drag_ != Drag::Moving) return;
    movedX_ += dx;
    movedY_ += dy;
    const int left = Saturated(dragStart_.left + std::lround(movedX_));
    const int top = Saturated(dragStart_.top + std::lround(movedY_));
    if (left != outer_.left || top != outer_.top) MoveTo(left, top);
}

// Keeps the width and height, saturating the far edges, and places with false since the size has
// not changed.
void LayerBar::MoveTo(int left, int top) {
    const int width = outer_.right - outer_.left, height = outer_.bottom - outer_.top;
    outer_ = {left, top, Saturated(std::int64_t{left} + width), Saturated(std::int64_t{top} + height)};
    Place(false);
}

void LayerBar::PointerButton(std::uint32_t serial, std::uint32_t button, bool pressed) {
    (void)serial;
    // A left release on the menu's highlighted item closes the menu, then asks the sink to close;
    // both run after this event.
    if (menu_ && pointerSurface_ == menu_->Surface()) {
        if (!pressed && button == BTN_LEFT && menuHot_) {
            Post([this] {
                CloseMenu();
                if (sink_) sink_->CloseRequested();
            });
        }
        return;
    }
    if (pointerSurface_ != surface_) return;
    if (pressed && menu_) {
        // A press beside the open menu closes it and does nothing else.
        CloseMenu();
        return;
    }
    const int width = outer_.right - outer_.left, height = outer_.bottom - outer_.top;
    if (pressed) {
        HideHint();
        if (button == BTN_RIGHT) {
            OpenMenu(pointerX_, pointerY_);
            return;
        }
        if (button != BTN_LEFT || drag_ != Drag::Idle) return;
        dragX_ = pointerX_;
        dragY_ = pointerY_;
        movedX_ = movedY_ = 0;
        dragStart_ = outer_;
        // The sizing edges are tested before the buttons, so they size even where a button covers
        // them.
        sizingRight_ = pointerX_ >= width - kSizingEdge;
        sizingBottom_ = pointerY_ >= height - kSizingEdge;
        if (sizingRight_ || sizingBottom_) {
            drag_ = Drag::Sizing;
        } else if (int tag = ButtonAt(pointerX_, pointerY_); tag >= 0) {
            pressed_ = tag;
            dirty_ = true;
        } else {
            drag_ = Drag::Moving;
        }
        return;
    }
    // Releases of other buttons are ignored, so a right release after the menu opened does
    // nothing.
    if (button != BTN_LEFT) return;
    if (drag_ != Drag::Idle) {
        // Without relative motion, the bar moves as the drag ends, by where it
        // ended on the bar, which has not moved meanwhile.
        if (drag_ == Drag::Moving && !relativePointer_)
            MoveTo(Saturated(dragStart_.left + std::lround(pointerX_ - dragX_)),
                   Saturated(dragStart_.top + std::lround(pointerY_ - dragY_)));
        drag_ = Drag::Idle;
        // A bar dragged onto another output is made anew there.
        const BarOutput* output = OutputFor(outer_);
        // output_ is fixed when the surface is made, so a bar ending on another output is unmapped
        // and mapped again there, after this event.
        if (output && output->output != output_)
            Post([this] {
                Unmap();
                Map();
            });
        return;
    }
    // pressed_ is cleared and a repaint marked whether or not the click counts; it counts only
    // when released over the button pressed.
    const int tag = pressed_;
    pressed_ = -1;
    dirty_ = true;
    if (tag < 0 || tag != ButtonAt(pointerX_, pointerY_)) return;
    // The button looks released while its keys are typed; the click runs once
    // this event has been handled, as the window system's click would.
    Post([this, tag] {
        // Paints the released look first, then runs the click.
        if (dirty_) Paint();
        if (sink_) sink_->ButtonClicked(tag);
    });
}

}  // namespace keystrip::wayland
