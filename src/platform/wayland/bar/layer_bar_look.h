// What the layer-surface bar's files share: its sizes, times and shades, and
// the small drawing and geometry helpers.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/platform.h"
#include "platform/x11/bar/caption_style.h"

namespace keystrip::wayland::look {

using Clock = std::chrono::steady_clock;

// The layer surfaces' namespace, by which a compositor's rules find the bar.
inline constexpr char kNamespace[] = "keystrip";
// The outermost pixels of the right and bottom edges size the bar.
inline constexpr int kSizingEdge = 3;
// Hints appear after the pointer rests this long on a button, and sooner on the
// next button while one was just shown.
inline constexpr auto kHintDelay = std::chrono::milliseconds(1000);
inline constexpr auto kNextHintDelay = std::chrono::milliseconds(200);
inline constexpr auto kHintRecently = std::chrono::milliseconds(500);
// How long the loop sleeps at most: the other connection's timers are looked at meanwhile.
inline constexpr int kLongestSleepMs = 500;
// How long the bar waits for the compositor to configure a size it asked for.
inline constexpr auto kConfigureWait = std::chrono::seconds(2);
// The pointer's size where XCURSOR_SIZE tells none, in logical pixels.
inline constexpr int kCursorSize = 24;
// The menu's one item, and the paddings of the menu and the hints.
inline constexpr char kCloseItem[] = "Close";
inline constexpr int kMenuPaddingX = 12;
inline constexpr int kMenuPaddingY = 4;
inline constexpr int kHintPaddingX = 4;
inline constexpr int kHintPaddingY = 2;

// The shades of a flat button's frame (lit and shadowed edges), of hints and of
// the menu's highlighted item.
inline constexpr x11::RgbColor kLitEdge{255, 255, 255};
inline constexpr x11::RgbColor kShadowEdge{128, 128, 128};
inline constexpr x11::RgbColor kHintBackground{255, 255, 225};
inline constexpr x11::RgbColor kMenuHighlight{0, 0, 128};

inline void SetColor(cairo_t* cr, x11::RgbColor color) {
    cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

// A frame one pixel wide inside the box: raised (lit top and left) or sunken.
inline void DrawFrame(cairo_t* cr, const PixelRect& box, bool raised) {
    const double left = box.left + 0.5, top = box.top + 0.5;
    const double right = box.right - 0.5, bottom = box.bottom - 0.5;
    cairo_set_line_width(cr, 1);
    SetColor(cr, raised ? kLitEdge : kShadowEdge);
    cairo_move_to(cr, left, bottom);
    cairo_line_to(cr, left, top);
    cairo_line_to(cr, right, top);
    cairo_stroke(cr);
    SetColor(cr, raised ? kShadowEdge : kLitEdge);
    cairo_move_to(cr, right, top);
    cairo_line_to(cr, right, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_stroke(cr);
}

inline bool Contains(const PixelRect& rect, double x, double y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// A coordinate within the positions that windows hold.
inline int Saturated(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, kSmallestWindowCoordinate, kLargestWindowCoordinate));
}

}  // namespace keystrip::wayland::look
