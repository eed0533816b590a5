#include "platform/x11/bar/fltk_bar.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "platform/x11/bar/bar_fonts.h"
#include "platform/x11/bar/bar_widgets.h"
#include "platform/x11/bar/fltk_display.h"
#include "platform/x11/bar/press_channel.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {
namespace {

void PostedClose(void* bar) { static_cast<FltkBar*>(bar)->FormCloseRequested(); }

// X holds a position in 16 bits.
int WindowCoordinate(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, kSmallestWindowCoordinate, kLargestWindowCoordinate));
}

// A size from 1 up to the largest.
int WindowSize(std::int64_t value, int largest) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 1, std::max(1, largest)));
}

// The form, frame included, is never larger than the screen, as on Windows,
// where a window is never larger than its largest tracking size, the desktop's.
PixelSize LargestClientSize(X11Session& session, const FrameExtents& frame) {
    const PixelSize screen = ScreenSizeInPixels(session);
    return {std::max(1, screen.width - frame.left - frame.right),
            std::max(1, screen.height - frame.top - frame.bottom)};
}

}  // namespace

void FltkBar::SetApplicationTitle(const EncodedText& title) {
    applicationTitle_ = title;
    if (!form_) return;
    iconLabel_ = Utf8Of(title);
    form_->iconlabel(iconLabel_.c_str());
}

bool FltkBar::CreateForm(BarWindowSink& sink) {
    if (!UseFltk(session_)) return false;
    sink_ = &sink;
    extents_ = RequestedFrameExtents(session_);
    // FLTK constructs the window at its size without a resize: none is reported.
    const ClientRect client = ClientOf(outer_, extents_);
    form_ = new FormWindow(*this, client.x, client.y, client.width, client.height);
    form_->xclass(kMainFormClassName);
    form_->copy_label(Utf8Of(caption_).c_str());
    form_->copy_tooltip(nullptr);
    form_->resizable(form_);
    const PixelSize largest = LargestClientSize(session_, extents_);
    form_->size_range(kSmallestClientSize, kSmallestClientSize, largest.width, largest.height);
    form_->end();
    SetApplicationTitle(applicationTitle_);
    Fl::add_system_handler(SystemEvent, this);
    return true;
}

void FltkBar::ShowForm() {
    form_->show();
    // FLTK handles the events of the new window meanwhile.
    WaitUntil(
        [this] {
            Fl::wait(0.0);
            return Mapped();
        },
        timeouts::kFormMapped, WaitStep{std::chrono::milliseconds(10)});
    if (stayOnTop_) RequestState("_NET_WM_STATE_ABOVE", true);
    if (taskbarHidden_) RequestState("_NET_WM_STATE_SKIP_TASKBAR", true);
    // The frame may differ from the one announced: place the outer rectangle again.
    ApplyOuterRect();
}

void FltkBar::RunMessageLoop() {
    looping_ = true;
    while (looping_) Fl::wait();
}

void FltkBar::StopMessageLoop() { looping_ = false; }

// After the current event returns, as a posted close message would be handled.
void FltkBar::PostClose() { Fl::add_timeout(0.0, PostedClose, this); }

void FltkBar::DestroyForm() {
    Fl::remove_timeout(PostedClose, this);
    StopWatchingFile();
    CancelTimer();
    Fl::remove_system_handler(SystemEvent);
    hotkeys_.RemoveAll();
    sink_ = nullptr;
    for (auto& [tag, button] : buttons_) removed_.push_back(button);
    buttons_.clear();
    SweepRemovedButtons();
    form_->hide();
    delete form_;
    form_ = nullptr;
    XSync(session_.Connection(), False);
}

bool FltkBar::Shown() const { return form_ && form_->shown(); }

bool FltkBar::Mapped() const { return Shown() && IsOnScreen(session_, fl_xid(form_)); }

FrameExtents FltkBar::Extents() {
    if (Shown()) ReadFrameExtents(session_, fl_xid(form_), extents_);
    return extents_;
}

FltkBar::ClientRect FltkBar::ClientOf(const PixelRect& outer, const FrameExtents& frame) {
    const PixelSize largest = LargestClientSize(session_, frame);
    std::int64_t x = std::int64_t{outer.left} + frame.left;
    std::int64_t y = std::int64_t{outer.top} + frame.top;
    const std::int64_t width = std::int64_t{outer.right} - outer.left - frame.left - frame.right;
    const std::int64_t height = std::int64_t{outer.bottom} - outer.top - frame.top - frame.bottom;
    // A form larger than the screen takes the screen's size; one that started
    // left of or above the screen then starts at its edge, so that it stays on it.
    if (width > largest.width) x = std::max<std::int64_t>(x, frame.left);
    if (height > largest.height) y = std::max<std::int64_t>(y, frame.top);
    return {WindowCoordinate(x), WindowCoordinate(y), WindowSize(width, largest.width),
            WindowSize(height, largest.height)};
}

void FltkBar::ApplyOuterRect() {
    const ClientRect client = ClientOf(outer_, Extents());
    form_->resize(client.x, client.y, client.width, client.height);
    if (!Mapped()) return;
    XSync(session_.Connection(), False);
    Fl::wait(0.05);
}

void FltkBar::RequestState(const char* state, bool on) {
    if (Shown()) RequestWindowState(session_, fl_xid(form_), state, on);
}

void FltkBar::SetCaption(const EncodedText& caption) {
    caption_ = caption;
    if (form_) form_->copy_label(Utf8Of(caption).c_str());  // FLTK's label, the window's title, is UTF-8
}

void FltkBar::SetShowHints(bool on) {
    SettleFltkOptions();
    Fl_Tooltip::enable(on ? 1 : 0);
    // Hints in proportion to the desktop's scale, as the captions are.
    if (const int pixelsPerInch = FormPixelsPerInch(); pixelsPerInch != kDesignPixelsPerInch)
        Fl_Tooltip::size(static_cast<Fl_Fontsize>(
            std::lround(static_cast<double>(FL_NORMAL_SIZE) * pixelsPerInch / kDesignPixelsPerInch)));
}

void FltkBar::SetStayOnTop(bool on) {
    stayOnTop_ = on;
    RequestState("_NET_WM_STATE_ABOVE", on);
}

void FltkBar::HideTaskbarEntry() {
    taskbarHidden_ = true;
    RequestState("_NET_WM_STATE_SKIP_TASKBAR", true);
}

void FltkBar::ShowTaskbarEntry() {
    taskbarHidden_ = false;
    RequestState("_NET_WM_STATE_SKIP_TASKBAR", false);
}

void FltkBar::AddButton(int tag, const std::string& caption, const BarFont& font, const std::string& hint) {
    RemoveButton(tag);
    if (!form_) return;
    auto* button =
        new FlatButton(*this, tag, ButtonText(caption), FltkFontOf(font, PixelsPerInch()), ButtonText(hint));
    form_->add(button);
    buttons_[tag] = button;
    button->redraw();
}

void FltkBar::SetButtonBounds(int tag, int left, int top, int width, int height) {
    auto found = buttons_.find(tag);
    if (found == buttons_.end()) return;
    // Held where X and FLTK's int arithmetic (left + width) can draw it; a button
    // further out lies beyond the form's largest size anyway.
    found->second->resize(WindowCoordinate(left), WindowCoordinate(top),
                          std::clamp(width, 0, kLargestWindowCoordinate),
                          std::clamp(height, 0, kLargestWindowCoordinate));
    form_->redraw();
}

// A removed button is hidden at once and leaves the form at the next turn of
// the event loop, together with every other removed one. Removing the buttons
// one by one took time that grew with the square of their number: FLTK takes a
// child out of its group in time proportional to the group's size, and each
// widget hidden or deleted makes FLTK look for the pointer's and the focus's
// widget among all the form's children. The deletion waits too, since the
// button may be the one whose click is under way.
void FltkBar::RemoveButton(int tag) {
    auto found = buttons_.find(tag);
    if (found == buttons_.end()) return;
    FlatButton* button = found->second;
    buttons_.erase(found);
    button->Retire();
    form_->redraw();
    if (removed_.empty()) Fl::add_timeout(0.0, SweepRemovedButtons, this);
    removed_.push_back(button);
}

void FltkBar::SweepRemovedButtons(void* bar) { static_cast<FltkBar*>(bar)->SweepRemovedButtons(); }

void FltkBar::SweepRemovedButtons() {
    Fl::remove_timeout(SweepRemovedButtons, this);
    if (removed_.empty()) return;
    const std::unordered_set<Fl_Widget*> removed(removed_.begin(), removed_.end());
    std::vector<Fl_Widget*> kept;
    kept.reserve(static_cast<std::size_t>(form_->children()));
    for (int i = 0; i < form_->children(); ++i)
        if (!removed.contains(form_->child(i))) kept.push_back(form_->child(i));
    // Taking the last child out moves no other. The removed buttons are deleted
    // while the form holds no child, so that FLTK's search after each deletion
    // finds nothing to look through; the kept ones then go back in their order.
    for (int i = form_->children() - 1; i >= 0; --i) form_->remove(i);
    for (FlatButton* button : removed_) delete button;
    removed_.clear();
    for (Fl_Widget* child : kept) form_->add(child);
    form_->redraw();
}

void FltkBar::SetButtonTextEncoding(TextEncoding encoding) { buttonTextEncoding_ = encoding; }

std::string FltkBar::ButtonText(const std::string& text) const { return Utf8Of({text, buttonTextEncoding_}); }

PixelSize FltkBar::MeasureCaption(const std::string& caption, const BarFont& font) {
    if (!UseFltk(session_)) return {};
    const FltkFont fltkFont = FltkFontOf(font, PixelsPerInch());
    fl_font(fltkFont.face, fltkFont.size);
    const std::string text = ButtonText(caption);
    return {static_cast<int>(std::lround(TextWidth(text))), fl_height()};
}

int FltkBar::OuterWidth() {
    if (!Shown()) return outer_.right - outer_.left;
    const FrameExtents frame = Extents();
    return form_->w() + frame.left + frame.right;
}

// X has no placement record: the normal rectangle is the outer window, and the
// other fields are kept as last set.
WindowPlacement FltkBar::GetPlacement() {
    WindowPlacement placement = kept_;
    placement.showCommand = IsApplicationMinimized() ? kShowMinimized : kShowNormal;
    if (Mapped()) {
        const FrameExtents frame = Extents();
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(session_.Connection(), fl_xid(form_), session_.Root(), 0, 0, &x, &y, &child);
        outer_ = {x - frame.left, y - frame.top, x + form_->w() + frame.right, y + form_->h() + frame.bottom};
    } else if (Shown() && !WindowExists(session_, fl_xid(form_))) {
        // Another client destroyed the window: it was where FLTK last saw it.
        outer_ = {form_->x() - extents_.left, form_->y() - extents_.top,
                  form_->x() + form_->w() + extents_.right, form_->y() + form_->h() + extents_.bottom};
    }
    placement.normalRect = outer_;
    return placement;
}

void FltkBar::SetPlacement(const WindowPlacement& placement) {
    kept_ = placement;
    outer_ = placement.normalRect;
    if (!form_) return;
    ApplyOuterRect();
    if (placement.showCommand == kShowMinimized && form_->shown()) {
        form_->iconize();
    } else if (placement.showCommand != kShowHidden && !form_->shown()) {
        ShowForm();
    }
}

bool FltkBar::IsVisible() { return Mapped(); }

bool FltkBar::IsApplicationMinimized() { return Shown() && IsIconic(session_, fl_xid(form_)); }

void FltkBar::Repaint() {
    if (!form_) return;
    form_->redraw();
    Fl::flush();
}

PixelSize FltkBar::ScreenSize() { return ScreenSizeInPixels(session_); }

std::vector<PixelRect> FltkBar::ScreenRects() { return ScreenRectsInPixels(session_); }

PixelSize FltkBar::SizingFrame() {
    const FrameExtents frame = Extents();
    return {frame.left, frame.bottom};
}

PixelSize FltkBar::MinimumFormSize() {
    const FrameExtents frame = Extents();
    return {frame.left + frame.right + kSmallestClientSize, frame.top + frame.bottom + kSmallestClientSize};
}

int FltkBar::PixelsPerInch() { return ScreenPixelsPerInch(session_); }

int FltkBar::FormPixelsPerInch() { return DesktopScalePixelsPerInch(session_); }

void FltkBar::FormResized() {
    if (sink_) sink_->Resized();
}

void FltkBar::FormMoved() {
    if (Shown()) ReadFrameExtents(session_, fl_xid(form_), extents_);
}

void FltkBar::FormCloseRequested() {
    if (sink_) sink_->CloseRequested();
}

// The keys of a click go to its destination, or, after an Alt+Tab, to the window
// that was active before the bar: a click makes the bar the active window first,
// as a click on a window does on Windows when its program takes the click. Then,
// while the click types, the window manager must not give the bar the keyboard
// at a further click on it: that click waits in the queue and is taken next,
// and the keys typed meanwhile stay where they go.
void FltkBar::ClickBegins() {
    clickWindow_ = Shown() ? fl_xid(form_) : None;
    if (clickWindow_ == None) return;
    // A click that came while the bar typed found another window active.
    if (!HasFocus(session_, clickWindow_)) ThePlatform().windows->Activate(clickWindow_);
    inputHint_.Set(session_, clickWindow_, false);
}

void FltkBar::ClickEnded() {
    if (clickWindow_ != None && Shown()) inputHint_.Set(session_, clickWindow_, true);
    clickWindow_ = None;
}

// A click of a hotkey or of another start's press: the keyboard stays with the
// window that has it, and a click on the bar meanwhile must not take it either.
void FltkBar::ClickWithoutPointerBegins() {
    clickWindow_ = Shown() ? fl_xid(form_) : None;
    if (clickWindow_ != None) inputHint_.Set(session_, clickWindow_, false);
}

void FltkBar::ClickWithoutPointerEnded() {
    ClickEnded();
    // The combination repeated while the click typed, or was pressed again: one click is enough.
    hotkeys_.DropQueuedEvents();
}

bool FltkBar::AddHotkey(int tag, const Hotkey& hotkey) { return hotkeys_.Add(tag, hotkey); }

void FltkBar::RemoveHotkey(int tag) { hotkeys_.Remove(tag); }

PressOutcome FltkBar::PressRunningBar(const EncodedText& title, const std::string& button) {
    return x11::PressRunningBar(session_, title, button);
}

int FltkBar::SystemEvent(void* event, void* bar) {
    return static_cast<FltkBar*>(bar)->HandleSystemEvent(*static_cast<const XEvent*>(event)) ? 1 : 0;
}

bool FltkBar::HandleSystemEvent(const XEvent& event) {
    if (Shown() && AnswerPressRequest(session_, fl_xid(form_), event, [this](const std::string& button) {
            return sink_ ? sink_->PressRequested(button) : PressAnswer::NoSuchButton;
        }))
        return true;
    if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.window != session_.Root())
        return false;
    // A key on the root window comes only from the hotkeys' grabs.
    const int tag = hotkeys_.TagOfEvent(event);
    if (tag >= 0 && sink_) sink_->HotkeyPressed(tag);
    return true;
}

void FltkBar::ButtonClicked(int tag) {
    if (sink_) sink_->ButtonClicked(tag);
}

bool FltkBar::WatchFile(const std::string& path) {
    StopWatchingFile();
    if (!fileWatch_.Start(path)) return false;
    fileEvents_.Watch(fileWatch_.Descriptor(), [this] {
        if (fileWatch_.TakeEvents() && sink_) sink_->WatchedFileChanged();
    });
    return true;
}

void FltkBar::StopWatchingFile() {
    fileEvents_.Stop();
    fileWatch_.Stop();
}

void FltkBar::StartTimer(std::uint32_t milliseconds) {
    Fl::remove_timeout(TimerFired, this);
    Fl::add_timeout(milliseconds / 1000.0, TimerFired, this);
}

void FltkBar::CancelTimer() { Fl::remove_timeout(TimerFired, this); }

void FltkBar::TimerFired(void* bar) {
    auto* self = static_cast<FltkBar*>(bar);
    if (self->sink_) self->sink_->TimerElapsed();
}

}  // namespace keystrip::x11
