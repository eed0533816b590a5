/*
 * Implements the bar's window on FLTK: a FormWindow holding FlatButtons keyed by tag, whose events
 * go to a BarWindowSink. Geometry is kept as the outer rectangle outer_, frame included. The inner
 * FLTK window is that rectangle less the frame extents, which are read from the window once it is
 * shown and taken from the requested extents before that. CreateForm must run before ShowForm and
 * the button calls. DestroyForm removes the buttons, the form and any posted close, and clicks are
 * bracketed by calls to spareKeys_.
 */
#include "platform/x11/fltk_bar.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/x11/bar_fonts.h"
#include "platform/x11/bar_widgets.h"
#include "platform/x11/fltk_display.h"
#include "platform/x11/x11_display.h"
#include "text/cp1252.h"

namespace keystrip::x11 {
namespace {

// FLTK timeout callback; its user data is the bar that posted the close.
void PostedClose(void* bar) { static_cast<FltkBar*>(bar)->FormCloseRequested(); }

}  // namespace

void FltkBar::SetApplicationTitle(const std::string& title) {
    applicationTitle_ = title;
    // Before the form exists, the title is only stored; CreateForm applies it.
    if (!form_) return;
    // FLTK keeps the icon label's pointer instead of copying the text, so the UTF-8 string is held
    // in a member.
    iconLabel_ = cp1252::ToUtf8(title);
    form_->iconlabel(iconLabel_.c_str());
}

bool FltkBar::CreateForm(BarWindowSink& sink) {
    if (!UseFltk()) return false;
    sink_ = &sink;
    // Before mapping, the inner window is placed as if the requested frame surrounded it. For
    // example, an outer rectangle from 0,0 to 400,40 with 1-pixel sides and bottom and a 20-pixel
    // top gives a form at 1,20 of 398 by 19.
    extents_ = RequestedFrameExtents();
    // FLTK constructs the window at its size without a resize: none is reported.
    form_ = new FormWindow(*this, outer_.left + extents_.left, outer_.top + extents_.top,
                           outer_.right - outer_.left - extents_.left - extents_.right,
                           outer_.bottom - outer_.top - extents_.top - extents_.bottom);
    form_->xclass(kMainFormClassName);
    form_->copy_label(cp1252::ToUtf8(caption_).c_str());
    form_->copy_tooltip(nullptr);
    // Resizable as a whole with a 1-by-1 minimum, so any size a placement asks for is accepted.
    form_->resizable(form_);
    form_->size_range(1, 1);
    // end() closes the group, so buttons are added later with explicit add() calls.
    form_->end();
    SetApplicationTitle(applicationTitle_);
    return true;
}

void FltkBar::ShowForm() {
    form_->show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!Mapped() && std::chrono::steady_clock::now() < deadline) Fl::wait(0.01);
    if (stayOnTop_) RequestState("_NET_WM_STATE_ABOVE", true);
    if (taskbarHidden_) RequestState("_NET_WM_STATE_SKIP_TASKBAR", true);
    // The frame may differ from the one announced: place the outer rectangle again.
    ApplyOuterRect();
}

void FltkBar::RunMessageLoop() {
    // Fl::wait blocks until an event is handled, so StopMessageLoop takes effect only when the
    // current wait returns.
    looping_ = true;
    while (looping_) Fl::wait();
}

void FltkBar::StopMessageLoop() { looping_ = false; }

// After the current event returns, as a posted close message would be handled.
void FltkBar::PostClose() { Fl::add_timeout(0.0, PostedClose, this); }

void FltkBar::DestroyForm() {
    // A close that was posted and not yet run would otherwise call into a bar without a form.
    Fl::remove_timeout(PostedClose, this);
    spareKeys_.ReleaseNow();
    // Cleared first, so nothing the teardown triggers reaches the sink.
    sink_ = nullptr;
    for (auto& [tag, button] : buttons_) {
        form_->remove(button);
        // Deleted at once, unlike RemoveButton, which defers the deletion with Fl::delete_widget.
        delete button;
    }
    buttons_.clear();
    form_->hide();
    delete form_;
    form_ = nullptr;
    // XSync returns only after the server has processed the window's destruction.
    XSync(TheDisplay(), False);
}

bool FltkBar::Shown() const { return form_ && form_->shown(); }

bool FltkBar::Mapped() const { return Shown() && IsOnScreen(fl_xid(form_)); }

FrameExtents FltkBar::Extents() {
    // Once shown, the extents are read from the window into extents_; before that the requested
    // ones are returned.
    if (Shown()) ReadFrameExtents(fl_xid(form_), extents_);
    return extents_;
}

void FltkBar::ApplyOuterRect() {
    const FrameExtents frame = Extents();
    // The inner size stays at least 1 by 1 even when the frame is larger than the outer rectangle.
    const int width = std::max(1, outer_.right - outer_.left - frame.left - frame.right);
    const int height = std::max(1, outer_.bottom - outer_.top - frame.top - frame.bottom);
    form_->resize(outer_.left + frame.left, outer_.top + frame.top, width, height);
    // An unmapped window needs no wait; a mapped one is synced and given 50 ms of events so that
    // the move is processed.
    if (!Mapped()) return;
    XSync(TheDisplay(), False);
    Fl::wait(0.05);
}

void FltkBar::RequestState(const char* state, bool on) {
    if (Shown()) RequestWindowState(fl_xid(form_), state, on);
}

void FltkBar::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (form_) form_->copy_label(cp1252::ToUtf8(caption).c_str());
}

// The setting applies to every FLTK tooltip, not only to this bar's.
void FltkBar::SetShowHints(bool on) { Fl_Tooltip::enable(on ? 1 : 0); }

void FltkBar::SetStayOnTop(bool on) {
    stayOnTop_ = on;
    // Sent now if the form is shown; stayOnTop_ makes ShowForm send it again.
    RequestState("_NET_WM_STATE_ABOVE", on);
}

void FltkBar::HideTaskbarEntry() {
    taskbarHidden_ = true;
    RequestState("_NET_WM_STATE_SKIP_TASKBAR", true);
}

void FltkBar::AddButton(int tag, const std::string& caption, const BarFont& font, const std::string& hint) {
    // A button that already has this tag is replaced.
    RemoveButton(tag);
    // Without a form nothing is created, and the tag stays absent.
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
    found->second->resize(left, top, width, height);
    form_->redraw();
}

void FltkBar::RemoveButton(int tag) {
    auto found = buttons_.find(tag);
    if (found == buttons_.end()) return;
    form_->remove(found->second);
    // delete_widget defers the deletion to FLTK's loop, so a button can be removed from within its
    // own click handling.
    Fl::delete_widget(found->second);
    buttons_.erase(found);
    form_->redraw();
}

void FltkBar::SetButtonTextEncoding(TextEncoding encoding) { buttonTextEncoding_ = encoding; }

std::string FltkBar::ButtonText(const std::string& text) const {
    // Text that is not marked as UTF-8 is treated as Windows-1252 and converted.
    return buttonTextEncoding_ == TextEncoding::Utf8 ? text : cp1252::ToUtf8(text);
}

PixelSize FltkBar::MeasureCaption(const std::string& caption, const BarFont& font) {
    // Without a display the size is 0 by 0.
    if (!UseFltk()) return {};
    const FltkFont fltkFont = FltkFontOf(font, PixelsPerInch());
    fl_font(fltkFont.face, fltkFont.size);
    const std::string text = ButtonText(caption);
    // The width is rounded from FLTK's fractional measure; the height is the font's line height.
    return {static_cast<int>(std::lround(fl_width(text.c_str()))), fl_height()};
}

int FltkBar::OuterWidth() {
    // Before the form is shown, the stored outer rectangle stands for the window.
    if (!Shown()) return outer_.right - outer_.left;
    const FrameExtents frame = Extents();
    return form_->w() + frame.left + frame.right;
}

// X has no placement record: the normal rectangle is the outer window, and the
// other fields are kept as last set.
WindowPlacement FltkBar::GetPlacement() {
    WindowPlacement placement = kept_;
    // Only an iconified window reports minimized, so a hidden or not yet shown bar reports
    // kShowNormal.
    placement.showCommand = IsApplicationMinimized() ? kShowMinimized : kShowNormal;
    if (Mapped()) {
        const FrameExtents frame = Extents();
        int x = 0, y = 0;
        Window child = None;
        // The inner window's origin in root coordinates, less the frame, gives the outer
        // rectangle, which is stored back into outer_.
        XTranslateCoordinates(TheDisplay(), fl_xid(form_), RootOfScreen(), 0, 0, &x, &y, &child);
        outer_ = {x - frame.left, y - frame.top, x + form_->w() + frame.right, y + form_->h() + frame.bottom};
    }
    placement.normalRect = outer_;
    return placement;
}

void FltkBar::SetPlacement(const WindowPlacement& placement) {
    kept_ = placement;
    outer_ = placement.normalRect;
    if (!form_) return;
    ApplyOuterRect();
    // A form is iconified only when it is already shown. On a form not yet shown, any command but
    // kShowHidden shows it, kShowMinimized included, so that command shows it normally.
    if (placement.showCommand == kShowMinimized && form_->shown()) {
        form_->iconize();
    } else if (placement.showCommand != kShowHidden && !form_->shown()) {
        ShowForm();
    }
}

bool FltkBar::IsVisible() { return Mapped(); }

bool FltkBar::IsApplicationMinimized() { return Shown() && IsIconic(fl_xid(form_)); }

void FltkBar::Repaint() {
    if (!form_) return;
    form_->redraw();
    // flush draws at once instead of at the next pass of the loop.
    Fl::flush();
}

PixelSize FltkBar::ScreenSize() { return ScreenSizeInPixels(); }

PixelSize FltkBar::SizingFrame() {
    const FrameExtents frame = Extents();
    // The left and bottom frame widths serve as the horizontal and vertical sizing frame.
    return {frame.left, frame.bottom};
}

int FltkBar::PixelsPerInch() { return ScreenPixelsPerInch(); }

void FltkBar::FormResized() {
    if (sink_) sink_->Resized();
}

void FltkBar::FormCloseRequested() {
    if (sink_) sink_->CloseRequested();
}

void FltkBar::ButtonClicked(int tag) {
    if (!sink_) return;
    // spareKeys_ is told when the click starts and when it ends, around the sink's handling of it.
    spareKeys_.ClickStarts();
    sink_->ButtonClicked(tag);
    spareKeys_.ClickEnded();
}

}  // namespace keystrip::x11
