// The bar's main form as a layer surface of the compositor (wlr layer shell):
// on the top layer, so above every ordinary window without a rule of the
// user's, with no keyboard interactivity, so a click never takes the keyboard
// from the window that has it. Drawn by the bar (cairo and pango over shared
// memory) with the grid and sizes the core gives, like the X11 bar.
//
// The outer rectangle the core sees is the surface, in the layout's logical
// coordinates: the bar lies on the output that holds its top-left corner,
// anchored to the output's top-left corner with its offset as the margins. On
// an output of scale 2 the buffers hold twice the pixels (the buffer scale, or
// the preferred fractional scale where the compositor tells one), so captions
// stay sharp; the core's sizes stay logical.
//
// With no frame, the bar is moved by dragging a place that no button covers
// with the left button, and sized by dragging its right or bottom edge (the
// outermost pixels, over buttons too). A right click opens its menu, whose
// "Close" closes it. A second start reaches it through the channel of
// posix/bar_channel.h, named after its title.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/bar_channel.h"
#include "platform/posix/folder_watch.h"
#include "platform/wayland/bar/bar_globals.h"
#include "platform/wayland/bar/bar_popup.h"
#include "platform/wayland/bar/caption_painter.h"
#include "platform/wayland/bar/shm_buffers.h"

struct zwlr_layer_surface_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct zwp_relative_pointer_v1;

namespace keystrip::wayland {

class LayerBar final : public BarWindowService {
public:
    // otherDescriptor and otherEvents: a connection the loop also waits on (the
    // X display, which the dialogs use) and what handles its events.
    LayerBar(BarGlobals& globals, std::function<int()> otherDescriptor, std::function<void()> otherEvents);
    ~LayerBar() override;

    void SetApplicationTitle(const EncodedText& title) override;
    bool CreateForm(BarWindowSink& sink) override;
    void ShowForm() override;
    void RunMessageLoop() override;
    void StopMessageLoop() override { looping_ = false; }
    void PostClose() override;
    void DestroyForm() override;

    void SetCaption(const EncodedText& caption) override { caption_ = caption; }
    void SetShowHints(bool on) override { showHints_ = on; }
    void SetStayOnTop(bool on) override;
    // A layer surface has no taskbar entry at all.
    void HideTaskbarEntry() override {}
    void AddButton(int tag, const std::string& caption, const BarFont& font,
                   const std::string& hint) override;
    void SetButtonBounds(int tag, int left, int top, int width, int height) override;
    void RemoveButton(int tag) override;
    void SetButtonTextEncoding(TextEncoding encoding) override { encoding_ = encoding; }
    PixelSize MeasureCaption(const std::string& caption, const BarFont& font) override;
    int OuterWidth() override { return outer_.right - outer_.left; }
    WindowPlacement GetPlacement() override;
    void SetPlacement(const WindowPlacement& placement) override;
    bool IsVisible() override { return mapped_; }
    bool IsApplicationMinimized() override { return false; }
    void Repaint() override;
    PixelSize ScreenSize() override;
    std::vector<PixelRect> ScreenRects() override;
    PixelSize SizingFrame() override { return {0, 0}; }
    PixelSize MinimumFormSize() override { return {1, 1}; }
    int PixelsPerInch() override { return kDesignPixelsPerInch; }
    void ClickBegins() override;
    bool ClickTakesKeyboard() override { return false; }
    void ClickWithoutPointerBegins() override { ClickBegins(); }
    void ClickWithoutPointerEnded() override { ClickEnded(); }
    // Through the channel of the running bar of that title; without one, through
    // the other bar's means (the bar's X window in Xwayland), as a second start
    // finds either.
    PressOutcome PressRunningBar(const EncodedText& title, const std::string& button) override;
    void SetOtherBar(BarWindowService* other) { otherBar_ = other; }
    void ClickEnded() override;
    // Reload=1: the file's folder through inotify, and a timer, both served by the loop.
    bool WatchFile(const std::string& path) override { return fileWatch_.Start(path); }
    void StopWatchingFile() override { fileWatch_.Stop(); }
    void StartTimer(std::uint32_t milliseconds) override;
    void CancelTimer() override { timerDue_.reset(); }

    // For the listeners.
    void Configured(std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    void SurfaceClosed();
    void EnteredOutput(wl_output* output, bool entered);
    void PreferredScale(std::uint32_t scale120);
    void PointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y);
    void PointerLeave(wl_surface* surface);
    void PointerMotion(double x, double y);
    void PointerButton(std::uint32_t serial, std::uint32_t button, bool pressed);
    void PointerMoved(double dx, double dy);

private:
    struct Button {
        std::string caption;  // UTF-8
        BarFont font;
        std::string hint;  // UTF-8
        PixelRect bounds;
    };
    enum class Drag { Idle, Moving, Sizing };

    const BarOutput* OutputFor(const PixelRect& rect) const;
    // The rectangle at most as large as the output it lies on.
    PixelRect Fitted(const PixelRect& rect) const;
    void Map();
    void Unmap();
    // Sends the size and the margins of outer_ and waits (bounded) for the
    // compositor to configure the size.
    void Place(bool sized);
    void Paint();
    int BufferScale() const;
    // The button under a point of the bar, -1 for none.
    int ButtonAt(double x, double y) const;
    void SetHot(int tag);
    // Shows the theme's cursor of that name (left_ptr where it has none).
    void ShowCursor(const char* name);
    // The cursor for a place of the bar: the sizing edges show which way they size.
    const char* CursorAt(double x, double y) const;
    // The seat's pointer, bound while it has one.
    void SeatChanged();
    void ReleasePointer();
    // Tooltips.
    void ScheduleHint();
    void ShowHint();
    void HideHint();
    // The menu.
    void OpenMenu(double x, double y);
    void CloseMenu();
    void Post(std::function<void()> action) { posted_.push_back(std::move(action)); }
    void RunPosted();
    void MoveTo(int left, int top);
    std::string HandleRequest(const std::vector<std::string>& words);
    std::string Text(const std::string& text) const { return Utf8Of({text, encoding_}); }

    BarGlobals& globals_;
    std::function<int()> otherDescriptor_;
    std::function<void()> otherEvents_;
    CaptionPainter painter_;
    ShmBuffers buffers_;
    BarWindowSink* sink_ = nullptr;

    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    // The pointer's image over the bar and its popups: the theme's arrow.
    wl_cursor_theme* cursorTheme_ = nullptr;
    int cursorScale_ = 0;
    wl_surface* cursorSurface_ = nullptr;
    std::uint32_t enterSerial_ = 0;  // of the pointer's last entry, which setting the cursor names
    const char* cursorName_ = nullptr;
    zwp_relative_pointer_v1* relativePointer_ = nullptr;
    wl_output* output_ = nullptr;  // the output the surface was made for
    PixelRect outputRect_;
    std::set<wl_output*> entered_;
    std::uint32_t scale120_ = 0;  // the preferred fractional scale, 0 when none was told
    bool configured_ = false;
    bool mapped_ = false;
    std::uint32_t configuredWidth_ = 0;
    std::uint32_t configuredHeight_ = 0;

    EncodedText caption_{"Keystrip"};
    TextEncoding encoding_ = TextEncoding::CodePage;
    bool showHints_ = false;
    bool stayOnTop_ = true;
    std::map<int, Button> buttons_;
    PixelRect outer_ = kDesignedFormRect;
    WindowPlacement kept_;

    // The pointer.
    wl_surface* pointerSurface_ = nullptr;
    double pointerX_ = 0;
    double pointerY_ = 0;
    int hot_ = -1;
    int pressed_ = -1;
    Drag drag_ = Drag::Idle;
    double dragX_ = 0;  // where the drag took the bar, in its coordinates then
    double dragY_ = 0;
    // How far the pointer has moved since, as the relative motion tells it.
    double movedX_ = 0;
    double movedY_ = 0;
    bool sizePosted_ = false;   // a size of the drag waits to be sent
    bool sizingRight_ = false;  // which edges the drag sizes
    bool sizingBottom_ = false;
    PixelRect dragStart_;

    std::unique_ptr<BarPopup> hint_;
    int hintTag_ = -1;
    std::optional<std::chrono::steady_clock::time_point> hintDue_;
    std::chrono::steady_clock::time_point lastHintHidden_;
    std::unique_ptr<BarPopup> menu_;
    bool menuEntered_ = false;
    bool menuHot_ = false;

    std::deque<std::function<void()>> posted_;
    bool looping_ = false;
    bool dirty_ = false;
    posix::BarChannelServer channel_;
    posix::FolderWatch fileWatch_;
    std::optional<std::chrono::steady_clock::time_point> timerDue_;
    BarWindowService* otherBar_ = nullptr;
};

}  // namespace keystrip::wayland
