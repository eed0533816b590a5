/*
 * Runs the bar as a wlr layer surface anchored at the top-left of one output. Its place in the
 * layout becomes margins from that output's rectangle. CreateForm must come first so a sink
 * exists. SetPlacement sets outer_, and ShowForm maps the surface. Listeners and setters only set
 * dirty_ or queue actions in posted_. RunMessageLoop dispatches the bar's queue, runs those
 * actions, paints when dirty_ is set, and sleeps in poll until the display, the request channel,
 * another descriptor, the file watch or a due time wakes it.
 */
#include "platform/wayland/bar/layer_bar.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include "fractional-scale-client.h"
#include "layer-shell-client.h"
#include "platform/wayland/bar/layer_bar_look.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"
#include "viewporter-client.h"

namespace keystrip::wayland {
namespace {

using namespace look;

// The configure event is acked in Configured. A closed event comes when the compositor withdraws
// the surface.
const zwlr_layer_surface_v1_listener kLayerSurfaceListener = {
    [](void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
        static_cast<LayerBar*>(data)->Configured(serial, width, height);
    },
    [](void* data, zwlr_layer_surface_v1*) { static_cast<LayerBar*>(data)->SurfaceClosed(); },
};

// The surface's enter and leave events keep entered_ current. BufferScale reads it.
const wl_surface_listener kSurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) {
        static_cast<LayerBar*>(data)->EnteredOutput(output, true);
    },
    [](void* data, wl_surface*, wl_output* output) {
        static_cast<LayerBar*>(data)->EnteredOutput(output, false);
    },
};

// The preferred scale comes in 120ths. For example, 180 means 1.5.
const wp_fractional_scale_v1_listener kFractionalListener = {
    [](void* data, wp_fractional_scale_v1*, uint32_t scale) {
        static_cast<LayerBar*>(data)->PreferredScale(scale);
    },
};

}  // namespace

// otherDescriptor_ is polled alongside the bar's descriptors, and otherEvents_ runs after every
// wake.
LayerBar::LayerBar(BarGlobals& globals, std::function<int()> otherDescriptor,
                   std::function<void()> otherEvents)
    : globals_(globals),
      otherDescriptor_(std::move(otherDescriptor)),
      otherEvents_(std::move(otherEvents)),
      buffers_(globals.Shm()) {}

// The globals' callbacks capture this, so they are cleared before the bar goes.
LayerBar::~LayerBar() {
    Unmap();
    globals_.OnSeatCapabilities(nullptr);
    globals_.OnOutputsChanged(nullptr);
    ReleasePointer();
}

void LayerBar::SetApplicationTitle(const EncodedText&) {}

// SeatChanged is called once here, because the seat's capabilities may have been told during
// BarGlobals' roundtrips, before the callback was set.
bool LayerBar::CreateForm(BarWindowSink& sink) {
    if (!globals_.Usable() || !globals_.TheSession().Usable()) return false;
    sink_ = &sink;
    // The seat has a pointer once a device gives it one, also while the bar runs.
    globals_.OnSeatCapabilities([this] { SeatChanged(); });
    SeatChanged();
    // An output of another scale draws the bar anew.
    globals_.OnOutputsChanged([this] { dirty_ = true; });
    return true;
}

// Returns null only when no output is known. For example, a bar at {-50,10,250,40} whose corner is
// on no output goes to the output it overlaps most. Ties and zero overlap keep the earlier output,
// because the comparison is strict and starts at -1.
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
        // The 64-bit width and height keep the area product from overflowing int.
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

// Keeps left and top and clamps the width and height to the output's size, with 1 as the least.
// For example, a width of 3000 on a 1920-wide output becomes 1920.
PixelRect LayerBar::Fitted(const PixelRect& rect) const {
    // Never larger than its output, as a window is never larger than the screen.
    const BarOutput* output = OutputFor(rect);
    if (!output) return rect;
    const PixelRect screen = output->Rect();
    return {rect.left, rect.top,
            rect.left + std::clamp(rect.right - rect.left, 1, std::max(1, screen.right - screen.left)),
            rect.top + std::clamp(rect.bottom - rect.top, 1, std::max(1, screen.bottom - screen.top))};
}

// Does nothing when already mapped. The output is fixed when mapping. With none known, output_ is
// null and the compositor chooses.
void LayerBar::Map() {
    if (surface_) return;
    const BarOutput* output = OutputFor(outer_);
    output_ = output ? output->output : nullptr;
    // Place takes its margins from this rectangle.
    outputRect_ = output ? output->Rect() : PixelRect{};
    surface_ = wl_compositor_create_surface(globals_.Compositor());
    wl_surface_add_listener(surface_, &kSurfaceListener, this);
    // Fractional scaling needs a viewport to map the larger buffer back to logical size, so it is
    // used only when both managers exist.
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
    // Place(true) waits for the compositor's first configure, so Paint has a configured surface to
    // draw on.
    Place(true);
    Paint();
    // Handles the configure and enter events so BufferScale and the next paint see them.
    globals_.Roundtrip();
}

// Safe to call when nothing is mapped. Every pointer and flag is reset so a later Map starts over.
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
    // The pointer's entered surface is gone with the surface.
    pointerSurface_ = nullptr;
    hot_ = pressed_ = -1;
    entered_.clear();
    configured_ = mapped_ = false;
    globals_.TheSession().Flush();
}

// For example, outer_ {2020,40,2320,70} on an output at 1920,0 gives a top margin of 40 and a left
// margin of 100.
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
    // A move alone needs no wait once the surface has been configured.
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
    // The ack must come before the next commit. dirty_ makes the loop paint at the configured
    // size.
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
        // Posted, so the sink is called from the loop rather than from inside the event dispatch.
        if (sink_) sink_->CloseRequested();
    });
}

void LayerBar::EnteredOutput(wl_output* output, bool entered) {
    if (entered)
        entered_.insert(output);
    else
        entered_.erase(output);
    // The set of outputs changes the buffer scale, so the bar is painted again.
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
    // Cleared first, so an unconfigured surface leaves nothing pending. The next configure sets
    // dirty_ again.
    dirty_ = false;
    if (!surface_ || !configured_) return;
    const int width = std::max(1, outer_.right - outer_.left);
    const int height = std::max(1, outer_.bottom - outer_.top);
    const bool fractional = viewport_ && scale120_ != 0;
    // For example, 300x30 at 180/120 gives a 450x45 buffer, shown through the viewport at 300x30.
    // At integer scale 2, it gives 600x60 with buffer scale 2.
    const double scale = fractional ? scale120_ / 120.0 : BufferScale();
    const int bufferWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int bufferHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    ShmBuffers::Buffer* buffer = buffers_.Take(bufferWidth, bufferHeight);
    if (!buffer) return;
    cairo_t* cr = cairo_create(buffer->surface);
    // The cairo scale maps logical pixels onto the rounded buffer size on each axis.
    cairo_scale(cr, static_cast<double>(bufferWidth) / width, static_cast<double>(bufferHeight) / height);
    SetColor(cr, x11::kButtonFaceColor);
    cairo_paint(cr);
    const PixelRect form{0, 0, width, height};
    for (const auto& [tag, button] : buttons_) {
        const PixelRect& box = button.bounds;
        // Buttons with an empty box, or one wholly outside the bar, are not drawn.
        if (box.right <= box.left || box.bottom <= box.top) continue;
        if (box.left >= form.right || box.top >= form.bottom || box.right <= 0 || box.bottom <= 0) continue;
        // The pressed look only shows while the pointer is still over the pressed button. The
        // pressed caption is drawn one pixel lower and to the right.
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
    // Set only after a buffer is committed, so Repaint does nothing before the first real paint.
    mapped_ = true;
}

void LayerBar::Repaint() {
    if (!mapped_) return;
    Paint();
}

// Each pass dispatches and runs posted actions before painting and flushing. It then sleeps until
// a descriptor wakes it or until the earliest of the hint and timer times, and then handles what
// woke it.
void LayerBar::RunMessageLoop() {
    Session& session = globals_.TheSession();
    looping_ = true;
    while (looping_) {
        globals_.Dispatch();
        RunPosted();
        // A posted action may have ended the loop, for example by closing the bar.
        if (!looping_) break;
        if (dirty_) Paint();
        if (!session.Flush()) {
            // Without the compositor there is no bar: it closes as if asked to.
            if (sink_) sink_->CloseRequested();
            break;
        }
        // For example, with a timer due in 250 ms and no hint, poll waits 250 ms. A time already
        // past gives 0.
        int timeout = kLongestSleepMs;
        for (const auto& due : {hintDue_, timerDue_}) {
            if (!due) continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now());
            timeout = std::min(timeout,
                               static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kLongestSleepMs)));
        }
        // poll ignores a negative descriptor, so a missing other source just never wakes it.
        pollfd fds[4] = {{wl_display_get_fd(session.Display()), POLLIN, 0},
                         {channel_.Descriptor(), POLLIN, 0},
                         {otherDescriptor_ ? otherDescriptor_() : -1, POLLIN, 0},
                         {fileWatch_.Descriptor(), POLLIN, 0}};
        if (poll(fds, 4, timeout) < 0 && errno == EINTR) x11::EndIfSignalled();
        // Reads what arrived on the connection, so the dispatch after it has events to run.
        session.Pump();
        globals_.Dispatch();
        RunPosted();
        if (!looping_) break;
        // The channel is only read when poll found it readable. otherEvents_ runs on every wake.
        if (fds[1].revents & POLLIN) channel_.HandleWaiting();
        if (otherEvents_) otherEvents_();
        if (hintDue_ && Clock::now() >= *hintDue_) ShowHint();
        if ((fds[3].revents & POLLIN) && fileWatch_.TakeEvents() && sink_) sink_->WatchedFileChanged();
        // The timer fires once. StartTimer must be called again to get another.
        if (timerDue_ && Clock::now() >= *timerDue_) {
            timerDue_.reset();
            if (sink_) sink_->TimerElapsed();
        }
    }
    looping_ = false;
}

void LayerBar::RunPosted() {
    // Each action is moved out before it runs, so it can post more actions. Those also run in this
    // pass.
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

// Stops the sources, drops pending actions and the timer, and unmaps. The roundtrip gets the
// destroy requests handled before returning.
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
    // Replacing a tag resets its bounds to empty, so it isn't drawn until SetButtonBounds is
    // called.
    buttons_[tag] = Button{Text(caption), font, Text(hint), {}};
    dirty_ = true;
}

void LayerBar::SetButtonBounds(int tag, int left, int top, int width, int height) {
    auto found = buttons_.find(tag);
    if (found == buttons_.end()) return;
    // A negative width or height counts as 0. The 64-bit sum is saturated so the right and bottom
    // edges stay in int range.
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
    // Keeps whatever else was given and reports the bar as shown normally at its current
    // rectangle.
    WindowPlacement placement = kept_;
    placement.showCommand = kShowNormal;
    placement.normalRect = outer_;
    return placement;
}

void LayerBar::SetPlacement(const WindowPlacement& placement) {
    kept_ = placement;
    const PixelRect& rect = placement.normalRect;
    // Right and bottom are kept at least one past left and top before fitting, so the rectangle is
    // never empty.
    const PixelRect fitted = Fitted({Saturated(rect.left), Saturated(rect.top),
                                     Saturated(std::max<std::int64_t>(rect.right, rect.left + 1)),
                                     Saturated(std::max<std::int64_t>(rect.bottom, rect.top + 1))});
    const bool sized = fitted.right - fitted.left != outer_.right - outer_.left ||
                       fitted.bottom - fitted.top != outer_.bottom - outer_.top;
    outer_ = fitted;
    if (surface_) {
        const BarOutput* output = OutputFor(outer_);
        // A layer surface stays on its output, so moving to another output means making a new
        // surface.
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
    // The sink is told only when the width or height changed, not on a move.
    if (sized && sink_) sink_->Resized();
}

PixelSize LayerBar::ScreenSize() {
    const auto& outputs = globals_.Outputs();
    // Reports the first output's logical size, or 0x0 when none is known.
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

std::string LayerBar::HandleRequest(const std::vector<std::string>& words) {
    // A close request is answered at once. The sink handles the close.
    if (words.front() == posix::kCloseRequest) {
        if (sink_) sink_->CloseRequested();
        return posix::kClosedAnswer;
    }
    std::string button;
    // The press request takes one word at most. With none, the button is the empty name.
    if (words.front() == posix::kPressRequest && words.size() <= 2 &&
        posix::TextOfRequestWord(words.size() == 2 ? words[1] : "", button)) {
        const PressAnswer answer = sink_ ? sink_->PressRequested(button) : PressAnswer::NoSuchButton;
        return answer == PressAnswer::Pressed ? posix::kPressedAnswer : posix::kNoSuchButtonAnswer;
    }
    return posix::kUnknownAnswer;
}

PressOutcome LayerBar::PressRunningBar(const EncodedText& title, const std::string& button) {
    const std::string path = posix::RunningBar::Find(Utf8Of(title));
    // When no bar of this title is found, the other bar gets its turn, if there is one.
    if (path.empty()) return otherBar_ ? otherBar_->PressRunningBar(title, button) : PressOutcome::NoBar;
    // The answer comes once the click has been typed; a bar that ends meanwhile closes the
    // connection, which ends the wait at once.
    const std::string answer = posix::RunningBar::Request(
        path, std::string(posix::kPressRequest) + " " + posix::RequestWordOf(button),
        x11::timeouts::kClickFinish);
    // Any answer other than these two, including none before the timeout, counts as no answer.
    if (answer == posix::kPressedAnswer) return PressOutcome::Pressed;
    if (answer == posix::kNoSuchButtonAnswer) return PressOutcome::NoSuchButton;
    return PressOutcome::NoAnswer;
}

}  // namespace keystrip::wayland
