// The recording platform's bar: the form as data; its message loop plays the
// user's inputs.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/recording/recording_platform.h"

namespace keystrip::recording {
namespace {

// The recorded bar's pixel arithmetic stays within int, held at its ends.
int Saturated(std::int64_t value) {
    // Example: 2147483000 + 1000 clamps to INT_MAX, 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Computed in 64 bits, so even edges at INT_MIN and INT_MAX give 4294967295 without overflow.
std::int64_t Width(const PixelRect& rect) { return std::int64_t{rect.right} - rect.left; }

std::int64_t Height(const PixelRect& rect) { return std::int64_t{rect.bottom} - rect.top; }

}  // namespace

// The bar: a form held as data. The message loop plays barInputs.

void RecordingPlatform::UserMovesBar(int left, int top) {
    // Inputs are only queued; RunMessageLoop applies them in order, one per turn.
    barInputs.push_back({BarInput::Kind::Move, left, top, {}});
}

void RecordingPlatform::UserSizesBar(int width, int height) {
    barInputs.push_back({BarInput::Kind::Size, width, height, {}});
}

void RecordingPlatform::UserClicks(int tag) { barInputs.push_back({BarInput::Kind::Click, tag, 0, {}}); }

void RecordingPlatform::UserClosesBar() { barInputs.push_back({BarInput::Kind::Close, 0, 0, {}}); }

void RecordingPlatform::UserMovesBarToScreen(int pixelsPerInch, const PixelRect& suggested) {
    UserDoes([this, pixelsPerInch, suggested] {
        // Runs later, inside the loop; the new density is set and reported before the resize, so a
        // Resized call already sees it.
        Record("user screen " + std::to_string(pixelsPerInch) + " normal=" + std::to_string(suggested.left) +
               "," + std::to_string(suggested.top) + "," + std::to_string(suggested.right) + "," +
               std::to_string(suggested.bottom));
        formPixelsPerInch = pixelsPerInch;
        if (sink_) sink_->PixelsPerInchChanged();
        ResizeBarTo(suggested);
    });
}

void RecordingPlatform::UserDoes(std::function<void()> call) {
    barInputs.push_back({BarInput::Kind::Call, 0, 0, std::move(call)});
}

RecordedWindow* RecordingPlatform::BarWindow() {
    for (RecordedWindow& w : windows)
        if (w.handle == kRecordedBarHandle) return &w;
    return nullptr;
}

bool RecordingPlatform::CreateForm(BarWindowSink& sink) {
    // A test can set formCannotBeCreated to make creation fail, leaving the earlier bar state as
    // it is.
    if (formCannotBeCreated) return false;
    // Starts from a fresh bar, so the buttons and placement of an earlier form are gone.
    bar = RecordedBar{};
    bar.exists = true;
    bar.caption = "Keystrip";
    bar.placement.minPosition = {-1, -1};
    bar.placement.maxPosition = {-1, -1};
    bar.placement.normalRect = kDesignedFormRect;
    sink_ = &sink;
    // Cleared so a new form's loop inherits no earlier stop, posted close or user close.
    loopStopped_ = false;
    closePosted_ = false;
    userClosed_ = false;
    // Like any top-level window it is listed, hidden, in front of the others.
    windows.insert(windows.begin(),
                   RecordedWindow{kRecordedBarHandle, bar.caption, kMainFormClassName, false});
    Record("bar-create TKeystripMainForm Keystrip " + PlacementLine(bar.placement));
    // As on Windows, creating the window sets its size, and that is reported.
    sink.Resized();
    return true;
}

void RecordingPlatform::ShowForm() {
    bar.visible = true;
    if (RecordedWindow* w = BarWindow()) w->visible = true;
    Record("bar-show");
}

void RecordingPlatform::RunMessageLoop() {
    // Reset, so a stop requested before the loop started does not end it at once.
    loopStopped_ = false;
    while (!loopStopped_) {
        // Each turn does one thing, in this order: a posted close, a pending timer, the next
        // queued input, and, once the queue is empty, a single close by the user. If none of these
        // stops the loop, it records that and returns.
        if (closePosted_) {
            // Cleared before the call, so a PostClose from inside it posts again.
            closePosted_ = false;
            sink_->CloseRequested();
        } else if (timerPending) {
            ElapseTimer();
        } else if (!barInputs.empty()) {
            BarInput input = std::move(barInputs.front());
            // Taken off the queue first, so inputs queued while it runs go behind the rest.
            barInputs.pop_front();
            ApplyUserInput(input);
        } else if (!userClosed_) {
            // This happens only once per form, as CreateForm clears userClosed_.
            userClosed_ = true;
            Record("user close");
            sink_->CloseRequested();
        } else {
            // A real loop would wait for ever.
            Record("bar-loop-never-stopped");
            return;
        }
    }
}

void RecordingPlatform::StopMessageLoop() { loopStopped_ = true; }

void RecordingPlatform::PostClose() {
    Record("bar-close");
    closePosted_ = true;
}

void RecordingPlatform::DestroyForm() {
    Record("bar-destroy");
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [](const RecordedWindow& w) { return w.handle == kRecordedBarHandle; }),
                  windows.end());
    bar.exists = false;
    bar.visible = false;
    // With sink_ null, a later ResizeBarTo or density change tells no one; watchedFile and a
    // pending timer are cleared too.
    sink_ = nullptr;
    watchedFile.clear();
    timerPending = false;
    closePosted_ = false;
}

void RecordingPlatform::ApplyUserInput(const BarInput& input) {
    // Taken before any change, so Move and Size start from the present rectangle.
    PixelRect rect = bar.placement.normalRect;
    switch (input.kind) {
        case BarInput::Kind::Move:
            Record("user move " + std::to_string(input.a) + "," + std::to_string(input.b));
            // A move keeps the size and sends no Resized: {0,0,300,40} moved to 100,50 becomes
            // {100,50,400,90}.
            bar.placement.normalRect = {input.a, input.b, Saturated(input.a + Width(rect)),
                                        Saturated(input.b + Height(rect))};
            break;
        case BarInput::Kind::Size:
            Record("user size " + std::to_string(input.a) + "x" + std::to_string(input.b));
            // Example: left 10, top 20 and size 300x40 give {10,20,310,60}.
            ResizeBarTo({rect.left, rect.top, Saturated(std::int64_t{rect.left} + input.a),
                         Saturated(std::int64_t{rect.top} + input.b)});
            break;
        case BarInput::Kind::Click:
            Record("user click " + std::to_string(input.a));
            // A click on a tag with no button is recorded but not passed on.
            if (bar.buttons.count(input.a) != 0) sink_->ButtonClicked(input.a);
            break;
        case BarInput::Kind::Close:
            Record("user close");
            sink_->CloseRequested();
            break;
        case BarInput::Kind::Call:
            input.call();
            break;
    }
}

void RecordingPlatform::ResizeBarTo(const PixelRect& rect) {
    const PixelRect old = bar.placement.normalRect;
    bar.placement.normalRect = rect;
    // Only a change of width or height reaches the sink, not a pure move.
    const bool sizeChanged = Width(rect) != Width(old) || Height(rect) != Height(old);
    if (sizeChanged && sink_) sink_->Resized();
}

void RecordingPlatform::SetApplicationTitle(const EncodedText& title) {
    applicationTitle = title;
    // The prefix tells a UTF-8 title from a code page one.
    Record((title.encoding == TextEncoding::Utf8 ? "app-title-utf-8 " : "app-title ") + title.text);
}

void RecordingPlatform::SetCaption(const EncodedText& caption) {
    bar.caption = caption.text;
    bar.captionEncoding = caption.encoding;
    // The listed window's title follows the caption while the bar exists.
    if (RecordedWindow* w = BarWindow()) {
        w->title = caption.text;
        w->titleEncoding = caption.encoding;
    }
    Record((caption.encoding == TextEncoding::Utf8 ? "bar-caption-utf-8 " : "bar-caption ") + caption.text);
}

void RecordingPlatform::SetShowHints(bool on) {
    bar.showHints = on;
    Record(std::string("bar-hints ") + (on ? "1" : "0"));
}

void RecordingPlatform::SetStayOnTop(bool on) {
    bar.stayOnTop = on;
    Record(std::string("bar-stay-on-top ") + (on ? "1" : "0"));
}

void RecordingPlatform::HideTaskbarEntry() {
    bar.taskbarEntry = false;
    Record("taskbar-hide");
}

void RecordingPlatform::ShowTaskbarEntry() {
    bar.taskbarEntry = true;
    Record("taskbar-show");
}

void RecordingPlatform::AddButton(int tag, const std::string& caption, const BarFont& font,
                                  const std::string& hint) {
    // Replaces any button of the same tag; its bounds are zero until SetButtonBounds sets them.
    bar.buttons[tag] = RecordedButton{caption, font, hint};
    Record("button-add " + std::to_string(tag) + " caption=" + caption + " font=" + FontLine(font) +
           " hint=" + hint);
}

void RecordingPlatform::SetButtonBounds(int tag, int left, int top, int width, int height) {
    // operator[] makes a default button when the tag is unknown.
    RecordedButton& b = bar.buttons[tag];
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
    Record("button-bounds " + std::to_string(tag) + " " + std::to_string(left) + "," + std::to_string(top) +
           " " + std::to_string(width) + "x" + std::to_string(height));
}

void RecordingPlatform::RemoveButton(int tag) {
    bar.buttons.erase(tag);
    Record("button-remove " + std::to_string(tag));
}

void RecordingPlatform::SetButtonTextEncoding(TextEncoding encoding) {
    buttonTextEncoding = encoding;
    Record(std::string("button-text ") + (encoding == TextEncoding::Utf8 ? "utf-8" : "code-page"));
}

PixelSize RecordingPlatform::MeasureCaption(const std::string& caption, const BarFont& font) {
    // measureFails lets a test make every measurement come back as {0, 0}.
    if (measureFails) return {0, 0};
    int characters = static_cast<int>(caption.size());
    // UTF-8 counts characters by skipping continuation bytes, so "é", two bytes, counts once.
    if (buttonTextEncoding == TextEncoding::Utf8)
        characters = static_cast<int>(
            std::count_if(caption.begin(), caption.end(), [](char c) { return (c & 0xc0) != 0x80; }));
    // Held within int before the scaling, so that each product fits 64 bits.
    const std::int64_t width = Saturated(std::int64_t{characters} * font.size);
    const std::int64_t height = Saturated(std::int64_t{2} * font.size);
    // Scaled by form density over design density, with division truncating: 3 characters of size
    // 10 give 30x20 before scaling, and 60x40 at twice the design density.
    return {Saturated(width * formPixelsPerInch / kDesignPixelsPerInch),
            Saturated(height * formPixelsPerInch / kDesignPixelsPerInch)};
}

int RecordingPlatform::OuterWidth() { return Saturated(Width(bar.placement.normalRect)); }

WindowPlacement RecordingPlatform::GetPlacement() { return bar.placement; }

void RecordingPlatform::SetPlacement(const WindowPlacement& placement) {
    Record("bar-placement " + PlacementLine(placement));
    // The record keeps the window's state; hidden is visibility, not a state.
    const std::int32_t state =
        placement.showCommand == kShowHidden ? bar.placement.showCommand : placement.showCommand;
    // Flags and the two positions are copied as given.
    bar.placement.flags = placement.flags;
    bar.placement.showCommand = state;
    bar.placement.minPosition = placement.minPosition;
    bar.placement.maxPosition = placement.maxPosition;
    // Visibility follows the show command, so a hidden placement hides both the bar and its listed
    // window.
    bar.visible = placement.showCommand != kShowHidden;
    if (RecordedWindow* w = BarWindow()) w->visible = bar.visible;
    // Goes through ResizeBarTo, so a change of size reaches the sink while a move alone does not.
    ResizeBarTo(placement.normalRect);
}

bool RecordingPlatform::IsVisible() { return bar.visible; }

bool RecordingPlatform::IsApplicationMinimized() { return applicationMinimized; }

void RecordingPlatform::Repaint() { Record("bar-repaint"); }

PixelSize RecordingPlatform::ScreenSize() { return screenSize; }

std::vector<PixelRect> RecordingPlatform::ScreenRects() {
    // The primary screen comes first, at the origin, followed by otherScreens in order.
    std::vector<PixelRect> screens{{0, 0, screenSize.width, screenSize.height}};
    screens.insert(screens.end(), otherScreens.begin(), otherScreens.end());
    return screens;
}

PixelSize RecordingPlatform::SizingFrame() { return sizingFrame; }

PixelSize RecordingPlatform::MinimumFormSize() { return minimumFormSize; }

int RecordingPlatform::PixelsPerInch() { return pixelsPerInch; }

int RecordingPlatform::FormPixelsPerInch() { return formPixelsPerInch; }

}  // namespace keystrip::recording
