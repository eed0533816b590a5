// The bar's main form drawn with FLTK: a resizable window of class
// "TKeystripMainForm" holding flat buttons. Positions and sizes that the core
// sees are those of the outer window, frame included (_NET_FRAME_EXTENTS).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/folder_watch.h"
#include "platform/x11/bar/bar_widgets.h"
#include "platform/x11/bar/fltk_read_watch.h"
#include "platform/x11/bar/hotkey_grabs.h"
#include "platform/x11/windows/window_manager.h"

namespace keystrip::x11 {

class FltkBar final : public BarWindowService, public FormEvents {
public:
    explicit FltkBar(X11Session& session) : session_(session) {}

    void SetApplicationTitle(const EncodedText& title) override;
    bool CreateForm(BarWindowSink& sink) override;
    void ShowForm() override;
    void RunMessageLoop() override;
    void StopMessageLoop() override;
    void PostClose() override;
    void DestroyForm() override;

    void SetCaption(const EncodedText& caption) override;
    void SetShowHints(bool on) override;
    void SetStayOnTop(bool on) override;
    void HideTaskbarEntry() override;
    void AddButton(int tag, const std::string& caption, const BarFont& font,
                   const std::string& hint) override;
    void SetButtonBounds(int tag, int left, int top, int width, int height) override;
    void RemoveButton(int tag) override;
    void SetButtonTextEncoding(TextEncoding encoding) override;
    PixelSize MeasureCaption(const std::string& caption, const BarFont& font) override;
    int OuterWidth() override;
    WindowPlacement GetPlacement() override;
    void SetPlacement(const WindowPlacement& placement) override;
    bool IsVisible() override;
    bool IsApplicationMinimized() override;
    void Repaint() override;
    PixelSize ScreenSize() override;
    std::vector<PixelRect> ScreenRects() override;
    PixelSize SizingFrame() override;
    PixelSize MinimumFormSize() override;
    int PixelsPerInch() override;
    int FormPixelsPerInch() override;
    void ClickBegins() override;
    void ClickEnded() override;
    bool WatchFile(const std::string& path) override;
    void StopWatchingFile() override;
    void StartTimer(std::uint32_t milliseconds) override;
    void CancelTimer() override;
    void ShowTaskbarEntry() override;
    void ClickWithoutPointerBegins() override;
    void ClickWithoutPointerEnded() override;
    bool AddHotkey(int tag, const Hotkey& hotkey) override;
    void RemoveHotkey(int tag) override;
    PressOutcome PressRunningBar(const EncodedText& title, const std::string& button) override;

    // From the form's widgets.
    void FormResized() override;
    // Keeps the frame's extents as they are, for a placement read once the window is gone.
    void FormMoved() override;
    void FormCloseRequested() override;
    void ButtonClicked(int tag) override;

private:
    // The form's client area: its position and size as FLTK takes them.
    struct ClientRect {
        int x = 0;
        int y = 0;
        int width = 1;
        int height = 1;
    };
    // The smallest client area the user may size the form to.
    static constexpr int kSmallestClientSize = 1;

    // The client area of an outer rectangle in that frame, within what X holds:
    // positions in 16 bits, sizes from 1 up to the screen's, frame included.
    ClientRect ClientOf(const PixelRect& outer, const FrameExtents& frame);
    bool Shown() const;
    bool Mapped() const;
    // The frame the window manager gives the form, as last known.
    FrameExtents Extents();
    // Places the form's outer rectangle at outer_.
    void ApplyOuterRect();
    void RequestState(const char* state, bool on);
    // A button's caption or hint as FLTK takes it: UTF-8.
    std::string ButtonText(const std::string& text) const;
    // Takes the removed buttons out of the form and deletes them, all in one pass.
    void SweepRemovedButtons();
    static void SweepRemovedButtons(void* bar);
    static void TimerFired(void* bar);
    // X events that FLTK does not know: hotkeys pressed, presses other starts ask for.
    bool HandleSystemEvent(const XEvent& event);
    static int SystemEvent(void* event, void* bar);

    X11Session& session_;
    HotkeyGrabs hotkeys_{session_};
    BarWindowSink* sink_ = nullptr;  // while the form exists
    FormWindow* form_ = nullptr;
    std::map<int, FlatButton*> buttons_;
    Window clickWindow_ = None;  // the form's window while a click types
    OwnInputHint inputHint_;
    // Removed, hidden buttons that are still the form's children until the next sweep.
    std::vector<FlatButton*> removed_;
    EncodedText caption_{"Keystrip"};
    EncodedText applicationTitle_{"Keystrip"};
    // The window keeps a pointer to its icon label, not a copy.
    std::string iconLabel_;
    TextEncoding buttonTextEncoding_ = TextEncoding::CodePage;
    bool stayOnTop_ = true;
    bool taskbarHidden_ = false;
    bool looping_ = false;
    // The outer rectangle the form is given or last had, and the placement
    // fields that have no meaning here, kept as last set.
    PixelRect outer_ = kDesignedFormRect;
    WindowPlacement kept_;
    FrameExtents extents_;
    // The configuration file followed, drained by the event loop.
    posix::FolderWatch fileWatch_;
    FltkReadWatch fileEvents_;
};

}  // namespace keystrip::x11
