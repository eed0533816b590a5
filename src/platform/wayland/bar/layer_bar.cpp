#include "platform/wayland/bar/layer_bar.h"

#include <linux/input-event-codes.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fractional-scale-client.h"
#include "layer-shell-client.h"
#include "platform/x11/bar/caption_style.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"
#include "relative-pointer-client.h"
#include "viewporter-client.h"

namespace keystrip::wayland {
namespace {

using Clock = std::chrono::steady_clock;

// The layer surfaces' namespace, by which a compositor's rules find the bar.
constexpr char kNamespace[] = "keystrip";
// The outermost pixels of the right and bottom edges size the bar.
constexpr int kSizingEdge = 3;
// Hints appear after the pointer rests this long on a button, and sooner on the
// next button while one was just shown.
constexpr auto kHintDelay = std::chrono::milliseconds(1000);
constexpr auto kNextHintDelay = std::chrono::milliseconds(200);
constexpr auto kHintRecently = std::chrono::milliseconds(500);
// How long the loop sleeps at most: the other connection's timers are looked at meanwhile.
constexpr int kLongestSleepMs = 500;
// How long a second start waits for its close request to be carried out.
constexpr auto kConfigureWait = std::chrono::seconds(2);
// The pointer's size where XCURSOR_SIZE tells none, in logical pixels.
constexpr int kCursorSize = 24;
// The menu's one item, and its padding.
constexpr char kCloseItem[] = "Close";
constexpr int kMenuPaddingX = 12;
constexpr int kMenuPaddingY = 4;
constexpr int kHintPaddingX = 4;
constexpr int kHintPaddingY = 2;

// The shades of a flat button's frame: lit and shadowed edges.
constexpr x11::RgbColor kLitEdge{255, 255, 255};
constexpr x11::RgbColor kShadowEdge{128, 128, 128};
constexpr x11::RgbColor kHintBackground{255, 255, 225};
constexpr x11::RgbColor kMenuHighlight{0, 0, 128};

void SetColor(cairo_t* cr, x11::RgbColor color) {
    cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

// A frame one pixel wide inside the box: raised (lit top and left) or sunken.
void DrawFrame(cairo_t* cr, const PixelRect& box, bool raised) {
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

bool Contains(const PixelRect& rect, double x, double y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

int Saturated(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, kSmallestWindowCoordinate, kLargestWindowCoordinate));
}

const zwlr_layer_surface_v1_listener kLayerSurfaceListener = {
    [](void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
        static_cast<LayerBar*>(data)->Configured(serial, width, height);
    },
    [](void* data, zwlr_layer_surface_v1*) { static_cast<LayerBar*>(data)->SurfaceClosed(); },
};

const wl_surface_listener kSurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) {
        static_cast<LayerBar*>(data)->EnteredOutput(output, true);
    },
    [](void* data, wl_surface*, wl_output* output) {
        static_cast<LayerBar*>(data)->EnteredOutput(output, false);
    },
};

const wp_fractional_scale_v1_listener kFractionalListener = {
    [](void* data, wp_fractional_scale_v1*, uint32_t scale) {
        static_cast<LayerBar*>(data)->PreferredScale(scale);
    },
};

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
        static_cast<LayerBar*>(data)->PointerButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

const zwp_relative_pointer_v1_listener kRelativePointerListener = {
    [](void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy, wl_fixed_t,
       wl_fixed_t) {
        static_cast<LayerBar*>(data)->PointerMoved(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
    },
};

}  // namespace

LayerBar::LayerBar(BarGlobals& globals, std::function<int()> otherDescriptor,
                   std::function<void()> otherEvents)
    : globals_(globals),
      otherDescriptor_(std::move(otherDescriptor)),
      otherEvents_(std::move(otherEvents)),
      buffers_(globals.Shm()) {}

LayerBar::~LayerBar() {
    Unmap();
    globals_.OnSeatCapabilities(nullptr);
    globals_.OnOutputsChanged(nullptr);
    if (cursorSurface_) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
    if (relativePointer_) zwp_relative_pointer_v1_destroy(relativePointer_);
    if (pointer_) wl_pointer_release(pointer_);
}

void LayerBar::SetApplicationTitle(const EncodedText&) {}

bool LayerBar::CreateForm(BarWindowSink& sink) {
    if (!globals_.Usable() || !globals_.TheSession().Usable()) return false;
    sink_ = &sink;
    // The seat has a pointer once a device gives it one, also while the bar runs.
    const auto seatChanged = [this] {
        const bool has = (globals_.SeatCapabilities() & WL_SEAT_CAPABILITY_POINTER) != 0;
        if (has && !pointer_) {
            pointer_ = wl_seat_get_pointer(globals_.Seat());
            wl_pointer_add_listener(pointer_, &kPointerListener, this);
            if (globals_.RelativePointers()) {
                relativePointer_ = zwp_relative_pointer_manager_v1_get_relative_pointer(
                    globals_.RelativePointers(), pointer_);
                zwp_relative_pointer_v1_add_listener(relativePointer_, &kRelativePointerListener, this);
            }
        } else if (!has && pointer_) {
            if (relativePointer_) zwp_relative_pointer_v1_destroy(relativePointer_);
            relativePointer_ = nullptr;
            wl_pointer_release(pointer_);
            pointer_ = nullptr;
        }
    };
    globals_.OnSeatCapabilities(seatChanged);
    seatChanged();
    // An output of another scale draws the bar anew.
    globals_.OnOutputsChanged([this] { dirty_ = true; });
    return true;
}

const BarOutput* LayerBar::OutputFor(const PixelRect& rect) const {
    const auto& outputs = globals_.Outputs();
    if (outputs.empty()) return nullptr;
    // The output that holds the top-left corner; else the one the bar overlaps most.
    for (const auto& output : outputs)
        if (Contains(output->Rect(), rect.left, rect.top)) return output.get();
    const BarOutput* best = outputs.front().get();
    std::int64_t most = -1;
    for (const auto& output : outputs) {
        const PixelRect o = output->Rect();
        const std::int64_t width = std::max(0, std::min(o.right, rect.right) - std::max(o.left, rect.left));
        const std::int64_t height = std::max(0, std::min(o.bottom, rect.bottom) - std::max(o.top, rect.top));
        if (width * height > most) most = width * height, best = output.get();
    }
    return best;
}

void LayerBar::ShowForm() {
    if (!sink_) return;
    Map();
    // A second start finds the bar by its title.
    channel_.Listen(Utf8Of(caption_),
                    [this](const std::vector<std::string>& words) { return HandleRequest(words); });
}

PixelRect LayerBar::Fitted(const PixelRect& rect) const {
    // Never larger than its output, as a window is never larger than the screen.
    const BarOutput* output = OutputFor(rect);
    if (!output) return rect;
    const PixelRect screen = output->Rect();
    return {rect.left, rect.top,
            rect.left + std::clamp(rect.right - rect.left, 1, std::max(1, screen.right - screen.left)),
            rect.top + std::clamp(rect.bottom - rect.top, 1, std::max(1, screen.bottom - screen.top))};
}

void LayerBar::Map() {
    if (surface_) return;
    const BarOutput* output = OutputFor(outer_);
    output_ = output ? output->output : nullptr;
    outputRect_ = output ? output->Rect() : PixelRect{};
    surface_ = wl_compositor_create_surface(globals_.Compositor());
    wl_surface_add_listener(surface_, &kSurfaceListener, this);
    if (globals_.FractionalScales() && globals_.Viewporter()) {
        fractional_ =
            wp_fractional_scale_manager_v1_get_fractional_scale(globals_.FractionalScales(), surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
        viewport_ = wp_viewporter_get_viewport(globals_.Viewporter(), surface_);
    }
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(
        globals_.LayerShell(), surface_, output_,
        stayOnTop_ ? ZWLR_LAYER_SHELL_V1_LAYER_TOP : ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM, kNamespace);
    zwlr_layer_surface_v1_add_listener(layerSurface_, &kLayerSurfaceListener, this);
    zwlr_layer_surface_v1_set_anchor(layerSurface_,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // The margins alone place the bar: other surfaces' exclusive zones move it not.
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    Place(true);
    Paint();
    globals_.Roundtrip();
}

void LayerBar::Unmap() {
    HideHint();
    CloseMenu();
    if (viewport_) wp_viewport_destroy(viewport_);
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
    if (surface_) wl_surface_destroy(surface_);
    viewport_ = nullptr;
    fractional_ = nullptr;
    layerSurface_ = nullptr;
    surface_ = nullptr;
    pointerSurface_ = nullptr;
    hot_ = pressed_ = -1;
    entered_.clear();
    configured_ = mapped_ = false;
    globals_.TheSession().Flush();
}

void LayerBar::Place(bool sized) {
    if (!layerSurface_) return;
    const int width = std::max(1, outer_.right - outer_.left);
    const int height = std::max(1, outer_.bottom - outer_.top);
    zwlr_layer_surface_v1_set_size(layerSurface_, static_cast<uint32_t>(width),
                                   static_cast<uint32_t>(height));
    zwlr_layer_surface_v1_set_margin(layerSurface_, outer_.top - outputRect_.top, 0, 0,
                                     outer_.left - outputRect_.left);
    wl_surface_commit(surface_);
    globals_.TheSession().Flush();
    if (!sized && configured_) return;
    // A surface takes a buffer of a new size once the compositor has configured it.
    globals_.TheSession().WaitUntil(
        [&] {
            globals_.Dispatch();
            return configured_ && configuredWidth_ == static_cast<uint32_t>(width) &&
                   configuredHeight_ == static_cast<uint32_t>(height);
        },
        kConfigureWait);
}

void LayerBar::Configured(std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layerSurface_, serial);
    configured_ = true;
    configuredWidth_ = width;
    configuredHeight_ = height;
    dirty_ = true;
}

void LayerBar::SurfaceClosed() {
    // The compositor took the surface away (its output went): the bar closes as
    // a window that another program closed.
    Post([this] {
        if (sink_) sink_->CloseRequested();
    });
}

void LayerBar::EnteredOutput(wl_output* output, bool entered) {
    if (entered)
        entered_.insert(output);
    else
        entered_.erase(output);
    dirty_ = true;
}

void LayerBar::PreferredScale(std::uint32_t scale120) {
    scale120_ = scale120;
    dirty_ = true;
}

int LayerBar::BufferScale() const {
    // The largest scale of the outputs the bar is on, that of its own before the compositor tells.
    int scale = 0;
    for (wl_output* output : entered_)
        if (const BarOutput* known = globals_.OutputOf(output)) scale = std::max(scale, known->scale);
    if (scale == 0)
        if (const BarOutput* own = globals_.OutputOf(output_)) scale = own->scale;
    return std::max(1, scale);
}

void LayerBar::Paint() {
    dirty_ = false;
    if (!surface_ || !configured_) return;
    const int width = std::max(1, outer_.right - outer_.left);
    const int height = std::max(1, outer_.bottom - outer_.top);
    const bool fractional = viewport_ && scale120_ != 0;
    const double scale = fractional ? scale120_ / 120.0 : BufferScale();
    const int bufferWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int bufferHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    ShmBuffers::Buffer* buffer = buffers_.Take(bufferWidth, bufferHeight);
    if (!buffer) return;
    cairo_t* cr = cairo_create(buffer->surface);
    cairo_scale(cr, static_cast<double>(bufferWidth) / width, static_cast<double>(bufferHeight) / height);
    SetColor(cr, x11::kButtonFaceColor);
    cairo_paint(cr);
    const PixelRect form{0, 0, width, height};
    for (const auto& [tag, button] : buttons_) {
        const PixelRect& box = button.bounds;
        if (box.right <= box.left || box.bottom <= box.top) continue;
        if (box.left >= form.right || box.top >= form.bottom || box.right <= 0 || box.bottom <= 0) continue;
        const bool pressed = tag == pressed_ && tag == hot_;
        if (pressed)
            DrawFrame(cr, box, false);
        else if (tag == hot_)
            DrawFrame(cr, box, true);
        painter_.Draw(cr, box, button.caption, button.font, kDesignPixelsPerInch, pressed ? 1 : 0);
    }
    cairo_destroy(cr);
    cairo_surface_flush(buffer->surface);
    if (fractional) {
        wl_surface_set_buffer_scale(surface_, 1);
        wp_viewport_set_destination(viewport_, width, height);
    } else {
        wl_surface_set_buffer_scale(surface_, static_cast<int32_t>(scale));
    }
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, bufferWidth, bufferHeight);
    wl_surface_commit(surface_);
    globals_.TheSession().Flush();
    mapped_ = true;
}

void LayerBar::Repaint() {
    if (!mapped_) return;
    Paint();
}

void LayerBar::RunMessageLoop() {
    Session& session = globals_.TheSession();
    looping_ = true;
    while (looping_) {
        globals_.Dispatch();
        RunPosted();
        if (!looping_) break;
        if (dirty_) Paint();
        if (!session.Flush()) {
            // Without the compositor there is no bar: it closes as if asked to.
            if (sink_) sink_->CloseRequested();
            break;
        }
        int timeout = kLongestSleepMs;
        for (const auto& due : {hintDue_, timerDue_}) {
            if (!due) continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now());
            timeout = std::min(timeout,
                               static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kLongestSleepMs)));
        }
        pollfd fds[4] = {{wl_display_get_fd(session.Display()), POLLIN, 0},
                         {channel_.Descriptor(), POLLIN, 0},
                         {otherDescriptor_ ? otherDescriptor_() : -1, POLLIN, 0},
                         {fileWatch_.Descriptor(), POLLIN, 0}};
        if (poll(fds, 4, timeout) < 0 && errno == EINTR) x11::EndIfSignalled();
        session.Pump();
        globals_.Dispatch();
        RunPosted();
        if (!looping_) break;
        if (fds[1].revents & POLLIN) channel_.HandleWaiting();
        if (otherEvents_) otherEvents_();
        if (hintDue_ && Clock::now() >= *hintDue_) ShowHint();
        if ((fds[3].revents & POLLIN) && fileWatch_.TakeEvents() && sink_) sink_->WatchedFileChanged();
        if (timerDue_ && Clock::now() >= *timerDue_) {
            timerDue_.reset();
            if (sink_) sink_->TimerElapsed();
        }
    }
    looping_ = false;
}

void LayerBar::RunPosted() {
    while (!posted_.empty()) {
        std::function<void()> action = std::move(posted_.front());
        posted_.pop_front();
        action();
    }
}

void LayerBar::PostClose() {
    Post([this] {
        if (sink_) sink_->CloseRequested();
    });
}

void LayerBar::StartTimer(std::uint32_t milliseconds) {
    timerDue_ = Clock::now() + std::chrono::milliseconds(milliseconds);
}

void LayerBar::DestroyForm() {
    channel_.Stop();
    fileWatch_.Stop();
    timerDue_.reset();
    posted_.clear();
    Unmap();
    buttons_.clear();
    sink_ = nullptr;
    globals_.Roundtrip();
}

void LayerBar::SetStayOnTop(bool on) {
    stayOnTop_ = on;
    // A shown surface changes its layer where the compositor can (version 2); a
    // new one is made on the layer at once.
    if (layerSurface_ && wl_proxy_get_version(reinterpret_cast<wl_proxy*>(layerSurface_)) >= 2)
        zwlr_layer_surface_v1_set_layer(
            layerSurface_, on ? ZWLR_LAYER_SHELL_V1_LAYER_TOP : ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM);
}

void LayerBar::AddButton(int tag, const std::string& caption, const BarFont& font, const std::string& hint) {
    buttons_[tag] = Button{Text(caption), font, Text(hint), {}};
    dirty_ = true;
}

void LayerBar::SetButtonBounds(int tag, int left, int top, int width, int height) {
    auto found = buttons_.find(tag);
    if (found == buttons_.end()) return;
    found->second.bounds = {left, top, Saturated(std::int64_t{left} + std::max(0, width)),
                            Saturated(std::int64_t{top} + std::max(0, height))};
    dirty_ = true;
}

void LayerBar::RemoveButton(int tag) {
    buttons_.erase(tag);
    if (hintTag_ == tag) HideHint();
    if (hot_ == tag) hot_ = -1;
    if (pressed_ == tag) pressed_ = -1;
    dirty_ = true;
}

PixelSize LayerBar::MeasureCaption(const std::string& caption, const BarFont& font) {
    return painter_.Measure(Text(caption), font, kDesignPixelsPerInch);
}

WindowPlacement LayerBar::GetPlacement() {
    WindowPlacement placement = kept_;
    placement.showCommand = kShowNormal;
    placement.normalRect = outer_;
    return placement;
}

void LayerBar::SetPlacement(const WindowPlacement& placement) {
    kept_ = placement;
    const PixelRect& rect = placement.normalRect;
    const PixelRect fitted = Fitted({Saturated(rect.left), Saturated(rect.top),
                                     Saturated(std::max<std::int64_t>(rect.right, rect.left + 1)),
                                     Saturated(std::max<std::int64_t>(rect.bottom, rect.top + 1))});
    const bool sized = fitted.right - fitted.left != outer_.right - outer_.left ||
                       fitted.bottom - fitted.top != outer_.bottom - outer_.top;
    outer_ = fitted;
    if (surface_) {
        const BarOutput* output = OutputFor(outer_);
        if (output && output->output != output_) {
            // A layer surface stays on the output it was made for.
            Unmap();
            Map();
        } else {
            Place(sized);
            dirty_ = true;
        }
    } else if (placement.showCommand != kShowHidden && sink_) {
        ShowForm();
    }
    if (sized && sink_) sink_->Resized();
}

PixelSize LayerBar::ScreenSize() {
    const auto& outputs = globals_.Outputs();
    if (outputs.empty()) return {0, 0};
    const PixelRect rect = outputs.front()->Rect();
    return {rect.right - rect.left, rect.bottom - rect.top};
}

std::vector<PixelRect> LayerBar::ScreenRects() {
    std::vector<PixelRect> rects;
    for (const auto& output : globals_.Outputs()) rects.push_back(output->Rect());
    return rects;
}

// The bar's events wait on its own queue while a click types (bar_globals.h):
// nothing is to be held here but the hint, which would cover what is typed into.
void LayerBar::ClickBegins() { HideHint(); }

void LayerBar::ClickEnded() {}

int LayerBar::ButtonAt(double x, double y) const {
    // The last added lies on top where buttons overlap.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
        if (Contains(it->second.bounds, x, y)) return it->first;
    return -1;
}

void LayerBar::SetHot(int tag) {
    if (tag == hot_) return;
    hot_ = tag;
    dirty_ = true;
    const bool hadHint = hint_ != nullptr;
    HideHint();
    if (tag >= 0) ScheduleHint();
    if (hadHint && tag >= 0) hintDue_ = Clock::now() + kNextHintDelay;
}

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

const char* LayerBar::CursorAt(double x, double y) const {
    const bool right = x >= outer_.right - outer_.left - kSizingEdge;
    const bool bottom = y >= outer_.bottom - outer_.top - kSizingEdge;
    return right && bottom ? "bottom_right_corner"
           : right         ? "right_side"
           : bottom        ? "bottom_side"
                           : "left_ptr";
}

void LayerBar::ShowCursor(const char* name) {
    if (!pointer_) return;
    cursorName_ = name;
    const int scale = BufferScale();
    if (!cursorTheme_ || cursorScale_ != scale) {
        if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
        const char* size = std::getenv("XCURSOR_SIZE");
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
    if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(globals_.Compositor());
    wl_surface_set_buffer_scale(cursorSurface_, scale);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, static_cast<int32_t>(image->width),
                             static_cast<int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_,
                          static_cast<int32_t>(image->hotspot_x) / scale,
                          static_cast<int32_t>(image->hotspot_y) / scale);
}

void LayerBar::PointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y) {
    pointerSurface_ = surface;
    enterSerial_ = serial;
    ShowCursor(surface == surface_ ? CursorAt(x, y) : "left_ptr");
    if (menu_ && surface == menu_->Surface()) {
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
    if (pointerSurface_ == surface) pointerSurface_ = nullptr;
}

void LayerBar::PointerMotion(double x, double y) {
    if (menu_ && pointerSurface_ == menu_->Surface()) {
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
    if (drag_ == Drag::Sizing) {
        const int width = std::max(1, dragStart_.right - dragStart_.left +
                                          (sizingRight_ ? static_cast<int>(std::lround(x - dragX_)) : 0));
        const int height = std::max(1, dragStart_.bottom - dragStart_.top +
                                           (sizingBottom_ ? static_cast<int>(std::lround(y - dragY_)) : 0));
        const PixelRect sized = Fitted({outer_.left, outer_.top, Saturated(std::int64_t{outer_.left} + width),
                                        Saturated(std::int64_t{outer_.top} + height)});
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

void LayerBar::MoveTo(int left, int top) {
    const int width = outer_.right - outer_.left, height = outer_.bottom - outer_.top;
    outer_ = {left, top, Saturated(std::int64_t{left} + width), Saturated(std::int64_t{top} + height)};
    Place(false);
}

void LayerBar::PointerButton(std::uint32_t serial, std::uint32_t button, bool pressed) {
    (void)serial;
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
        if (output && output->output != output_)
            Post([this] {
                Unmap();
                Map();
            });
        return;
    }
    const int tag = pressed_;
    pressed_ = -1;
    dirty_ = true;
    if (tag < 0 || tag != ButtonAt(pointerX_, pointerY_)) return;
    // The button looks released while its keys are typed; the click runs once
    // this event has been handled, as the window system's click would.
    Post([this, tag] {
        if (dirty_) Paint();
        if (sink_) sink_->ButtonClicked(tag);
    });
}

std::string LayerBar::HandleRequest(const std::vector<std::string>& words) {
    if (words.front() == posix::kCloseRequest) {
        if (sink_) sink_->CloseRequested();
        return posix::kClosedAnswer;
    }
    std::string button;
    if (words.front() == posix::kPressRequest && words.size() <= 2 &&
        posix::TextOfRequestWord(words.size() == 2 ? words[1] : "", button)) {
        const PressAnswer answer = sink_ ? sink_->PressRequested(button) : PressAnswer::NoSuchButton;
        return answer == PressAnswer::Pressed ? posix::kPressedAnswer : posix::kNoSuchButtonAnswer;
    }
    return posix::kUnknownAnswer;
}

PressOutcome LayerBar::PressRunningBar(const EncodedText& title, const std::string& button) {
    const std::string path = posix::RunningBar::Find(Utf8Of(title));
    if (path.empty()) return otherBar_ ? otherBar_->PressRunningBar(title, button) : PressOutcome::NoBar;
    // The answer comes once the click has been typed; a bar that ends meanwhile closes the
    // connection, which ends the wait at once.
    const std::string answer = posix::RunningBar::Request(
        path, std::string(posix::kPressRequest) + " " + posix::RequestWordOf(button),
        x11::timeouts::kClickFinish);
    if (answer == posix::kPressedAnswer) return PressOutcome::Pressed;
    if (answer == posix::kNoSuchButtonAnswer) return PressOutcome::NoSuchButton;
    return PressOutcome::NoAnswer;
}

}  // namespace keystrip::wayland
