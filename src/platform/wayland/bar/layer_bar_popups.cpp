// The layer-surface bar's popups: the hints and the menu.
#include "platform/wayland/bar/layer_bar.h"

#include <memory>
#include <string>

#include "platform/wayland/bar/layer_bar_look.h"

namespace keystrip::wayland {

using namespace look;

void LayerBar::ScheduleHint() {
    hintDue_.reset();
    if (!showHints_ || hot_ < 0 || drag_ != Drag::Idle || menu_) return;
    auto found = buttons_.find(hot_);
    if (found == buttons_.end() || found->second.hint.empty()) return;
    const bool recently = Clock::now() - lastHintHidden_ < kHintRecently;
    hintDue_ = Clock::now() + (recently ? kNextHintDelay : kHintDelay);
}

void LayerBar::ShowHint() {
    hintDue_.reset();
    auto found = buttons_.find(hot_);
    if (!layerSurface_ || found == buttons_.end() || found->second.hint.empty() || !showHints_) return;
    const std::string text = found->second.hint;
    const PixelSize label = painter_.MeasureLabel(text, kDesignPixelsPerInch);
    const PixelSize size{label.width + 2 * kHintPaddingX, label.height + 2 * kHintPaddingY};
    hint_ = std::make_unique<BarPopup>(globals_, layerSurface_, found->second.bounds, size, BufferScale(),
                                       [this, text](cairo_t* cr, int width, int height) {
                                           SetColor(cr, kHintBackground);
                                           cairo_paint(cr);
                                           cairo_set_source_rgb(cr, 0, 0, 0);
                                           cairo_set_line_width(cr, 1);
                                           cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
                                           cairo_stroke(cr);
                                           painter_.DrawLabel(cr, kHintPaddingX, kHintPaddingY, text,
                                                              kDesignPixelsPerInch);
                                       });
    hintTag_ = hot_;
}

void LayerBar::HideHint() {
    hintDue_.reset();
    if (!hint_) return;
    hint_.reset();
    hintTag_ = -1;
    lastHintHidden_ = Clock::now();
}

void LayerBar::OpenMenu(double x, double y) {
    HideHint();
    CloseMenu();
    const PixelSize label = painter_.MeasureLabel(kCloseItem, kDesignPixelsPerInch);
    const PixelSize size{label.width + 2 * kMenuPaddingX, label.height + 2 * kMenuPaddingY};
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    menuEntered_ = menuHot_ = false;
    menu_ = std::make_unique<BarPopup>(
        globals_, layerSurface_, PixelRect{px, py, px + 1, py + 1}, size, BufferScale(),
        [this](cairo_t* cr, int width, int height) {
            SetColor(cr, menuHot_ ? kMenuHighlight : x11::kButtonFaceColor);
            cairo_paint(cr);
            DrawFrame(cr, {0, 0, width, height}, true);
            cairo_save(cr);
            const PixelSize text = painter_.MeasureLabel(kCloseItem, kDesignPixelsPerInch);
            cairo_translate(cr, 0, 0);
            if (menuHot_) {
                // The highlighted item's text is light, as menus draw it.
                cairo_push_group(cr);
                painter_.DrawLabel(cr, kMenuPaddingX, (height - text.height) / 2, kCloseItem,
                                   kDesignPixelsPerInch);
                cairo_pattern_t* mask = cairo_pop_group(cr);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_mask(cr, mask);
                cairo_pattern_destroy(mask);
            } else {
                painter_.DrawLabel(cr, kMenuPaddingX, (height - text.height) / 2, kCloseItem,
                                   kDesignPixelsPerInch);
            }
            cairo_restore(cr);
        });
}

void LayerBar::CloseMenu() {
    menu_.reset();
    menuEntered_ = menuHot_ = false;
}

}  // namespace keystrip::wayland
