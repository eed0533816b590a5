// The bar's main form as a native window: class "TKeystripMainForm", a sizeable
// tool window owned by the application window, with flat owner-drawn buttons.
#pragma once

#include "platform/win32/windows_api.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace keystrip::win32 {

class Win32Bar final : public BarWindowService {
public:
    ~Win32Bar() override;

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
    void ClickWithoutPointerEnded() override;
    bool AddHotkey(int tag, const Hotkey& hotkey) override;
    void RemoveHotkey(int tag) override;
    PressOutcome PressRunningBar(const EncodedText& title, const std::string& button) override;

    bool WatchFile(const std::string& path) override;
    void StopWatchingFile() override;
    void StartTimer(std::uint32_t milliseconds) override;
    void CancelTimer() override;
    void ShowTaskbarEntry() override;

private:
    // WM_COPYDATA of another start's press: the tag of its data, and the bar's answers.
    static constexpr ULONG_PTR kPressCopyDataTag = 0x4b535052;  // "KSPR"
    static constexpr LRESULT kPressAnswerPressed = 1;
    static constexpr LRESULT kPressAnswerNoSuchButton = 2;

    LRESULT AnswerPress(const COPYDATASTRUCT& data);
    void RemoveAllHotkeys();
    struct Button {
        HWND window = nullptr;
        BarFont record;  // what the font is made from, at any pixels per inch
        HFONT font = nullptr;
        COLORREF textColor = 0;
        bool hot = false;
    };

    static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void DrawButton(const DRAWITEMSTRUCT& item);
    Button* FindButton(HWND window);
    // The form came onto a screen of other pixels per inch: fonts for it,
    // reported, and the size that Windows suggests for it.
    void ChangePixelsPerInch(int pixelsPerInch, const RECT& suggested);

    // One bar per process; the buttons' subclass reaches it through this.
    static Win32Bar* running_;
    BarWindowSink* sink_ = nullptr;  // while the form exists
    HWND form_ = nullptr;
    HWND tooltip_ = nullptr;
    bool showHints_ = false;
    // Of the screen the form lies on; fonts are made for it.
    int pixelsPerInch_ = kDesignPixelsPerInch;
    // While a placement is applied, which keeps its own rectangle.
    bool placing_ = false;
    bool taskbarHidden_ = false;
    std::map<int, Button> buttons_;
    std::set<int> hotkeys_;  // tags
    WNDPROC buttonClassProc_ = nullptr;
    // Buttons of UTF-8 text are wide-character windows, subclassed with the wide call.
    TextEncoding buttonTextEncoding_ = TextEncoding::CodePage;
    WNDPROC wideButtonClassProc_ = nullptr;
    // The change notification of the followed file's folder; null when none.
    HANDLE folderChange_ = nullptr;
};

}  // namespace keystrip::win32
