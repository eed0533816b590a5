/*
 * Runs the bar's main form as a native Win32 window. CreateForm registers the class and makes the
 * form, FormProc routes each message to the Win32Bar stored in the window's user data, and
 * HandleFormMessage turns close, size, clicks, timer, hotkey, copy-data and DPI messages into
 * calls on the sink. RunMessageLoop pumps messages and, while a file is watched, also waits on its
 * folder's change notification. The sink and the static running_ are set from CreateForm until
 * DestroyForm, which releases watch, timer, hotkeys and tooltip before the form. Button fonts are
 * remade whenever the form's pixels per inch change.
 */
#include "platform/win32/bar_window.h"

#include <commctrl.h>

#include <vector>

#include "platform/win32/application_window.h"
#include "platform/win32/bar_fonts.h"
#include "platform/win32/screen_dpi.h"
#include "platform/win32/wide_text.h"

namespace keystrip::win32 {
namespace {

// The class name is shared with other starts, which find a running bar by it in PressRunningBar.
constexpr const char* kFormClass = kMainFormClassName;

// The form's one timer: the core's StartTimer.
constexpr UINT_PTR kCoreTimer = 1;

// The folder of a configuration path, as a directory name the notification takes.
std::string FolderOf(const std::string& path) {
    // The last slash, backslash or drive colon ends the folder part.
    const std::size_t end = path.find_last_of("\\/:");
    // A bare file name lies in the current directory.
    if (end == std::string::npos) return ".";
    if (path[end] == ':') return path.substr(0, end + 1) + ".";  // "C:bar.ini": C:'s current directory
    // A root keeps its separator: "\bar.ini" gives "\" and "C:\bar.ini" gives "C:\", because "C:"
    // alone would name the drive's current directory.
    if (end == 0 || (end == 2 && path[1] == ':')) return path.substr(0, end + 1);  // a root
    // Otherwise the separator is dropped, so "C:\cfg\bar.ini" gives "C:\cfg".
    return path.substr(0, end);
}

void RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The system colour is given as its index plus one, as WNDCLASS takes it.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFormClass;
    RegisterClassA(&windowClass);
}

// The classes are ANSI ones, so SetWindowTextW would hand the text to the
// window through the ANSI code page, losing what that lacks: the wide default
// procedure stores the Unicode text itself.
void SetTitle(HWND window, const EncodedText& title) {
    if (title.encoding == TextEncoding::CodePage) {
        SetWindowTextA(window, title.text.c_str());
        return;
    }
    // UTF-8 text is widened and passed straight to the wide default procedure.
    const std::wstring wide = Widen(title.text, CP_UTF8);
    DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// This enumeration callback appends each monitor's rectangle to the vector passed through the
// LPARAM, and returning TRUE continues the enumeration.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM screens) {
    reinterpret_cast<std::vector<PixelRect>*>(screens)->push_back(
        {rect->left, rect->top, rect->right, rect->bottom});
    return TRUE;
}

}  // namespace

Win32Bar* Win32Bar::running_ = nullptr;

Win32Bar::~Win32Bar() {
    // The fonts the buttons still hold are deleted, and a null font is skipped.
    for (auto& entry : buttons_)
        if (entry.second.font != nullptr) DeleteObject(entry.second.font);
}

bool Win32Bar::CreateForm(BarWindowSink& sink) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // The class is registered on every call and the result is not checked; creation below fails if
    // no class exists.
    RegisterFormClass(instance, FormProc);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // These pointers are set before creation because messages arrive during CreateWindowExA. The
    // this pointer passed as the creation parameter is what FormProc stores on WM_NCCREATE.
    running_ = this;
    sink_ = &sink;
    // Creation sends WM_SIZE with the designed size, which is reported.
    form_ = CreateWindowExA(
        WS_EX_TOOLWINDOW, kFormClass, "Keystrip", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
        kDesignedFormRect.left, kDesignedFormRect.top, kDesignedFormRect.right - kDesignedFormRect.left,
        kDesignedFormRect.bottom - kDesignedFormRect.top, ApplicationWindow(), nullptr, instance, this);
    // On failure the pointers are cleared again, so no later call sees a half-made bar.
    if (form_ == nullptr) {
        sink_ = nullptr;
        running_ = nullptr;
        return false;
    }
    // Once the form exists, its real density replaces the design default that fonts start at.
    pixelsPerInch_ = WindowPixelsPerInch(form_);
    SetApplicationMainForm(form_);
    return true;
}

void Win32Bar::ShowForm() {
    ShowWindow(form_, SW_SHOW);
    // The application window's taskbar entry is shown without activation, unless HideTaskbarEntry
    // hid it.
    if (!taskbarHidden_ && ApplicationWindow() != nullptr) ShowWindow(ApplicationWindow(), SW_SHOWNOACTIVATE);
}

// While a file is followed, the loop also waits on its folder's change
// notification (MsgWaitForMultipleObjects): the change is seen on the bar's one
// thread, between messages, so that it never meets a click half-way and needs
// no thread of its own that would have to be stopped with the form.
void Win32Bar::RunMessageLoop() {
    MSG message;
    for (;;) {
        if (folderChange_ == nullptr) {
            // GetMessageA returns 0 on WM_QUIT and -1 on error, and either one ends the loop.
            if (GetMessageA(&message, nullptr, 0, 0) <= 0) return;
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        // The wait wakes either on the notification handle or on any queued input or message.
        const DWORD woken = MsgWaitForMultipleObjects(1, &folderChange_, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            // The notification is re-armed before the sink reads the file, so a change made during
            // that reading is still signalled.
            FindNextChangeNotification(folderChange_);
            if (sink_ != nullptr) sink_->WatchedFileChanged();
            continue;
        }
        // A failed wait drops the watch, so the next pass falls back to GetMessageA instead of
        // failing again at once.
        if (woken == WAIT_FAILED) StopWatchingFile();
        // All queued messages are handled before waiting again, and WM_QUIT ends the loop here as
        // GetMessageA would.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void Win32Bar::StopMessageLoop() { PostQuitMessage(0); }

void Win32Bar::PostClose() { PostMessageA(form_, WM_CLOSE, 0, 0); }

void Win32Bar::DestroyForm() {
    // The watch, timer and hotkeys are released while form_ is still set, because CancelTimer and
    // UnregisterHotKey need the window. The sink is cleared before DestroyWindow, so messages sent
    // during destruction reach no core.
    StopWatchingFile();
    CancelTimer();
    RemoveAllHotkeys();
    SetApplicationMainForm(nullptr);
    if (tooltip_ != nullptr) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    sink_ = nullptr;
    DestroyWindow(form_);
    form_ = nullptr;
    running_ = nullptr;
}

LRESULT CALLBACK Win32Bar::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message with the creation parameter. Here the bar pointer is stored
    // in the user data and frame scaling with the screen is enabled.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        ScaleFrameWithScreen(window);
    }
    auto* bar = reinterpret_cast<Win32Bar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, or that come with no bar stored, get the default
    // handling.
    if (bar == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return bar->HandleFormMessage(window, message, wParam, lParam);
}

LRESULT Win32Bar::HandleFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // Closing is left to the core through the sink; returning 0 keeps the default
            // procedure from destroying the window.
            if (sink_ != nullptr) sink_->CloseRequested();
            return 0;
        case WM_SIZE:
            if (sink_ != nullptr) sink_->Resized();
            return 0;
        case WM_COMMAND: {
            const WORD code = HIWORD(wParam);
            // Only clicks are handled, with a double click counting as a click; other
            // notifications go to the default procedure.
            if (code != BN_CLICKED && code != BN_DOUBLECLICKED) break;
            const HWND source = reinterpret_cast<HWND>(lParam);
            // The source window is matched against the buttons to find its tag, and an unknown
            // source falls through to the default.
            for (const auto& [tag, button] : buttons_) {
                if (button.window != source) continue;
                if (sink_ != nullptr) sink_->ButtonClicked(tag);
                return 0;
            }
            break;
        }
        case WM_DRAWITEM:
            DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_TIMER:
            // Only the core timer is handled. It is killed first, so each StartTimer fires once
            // and the core must start it again.
            if (wParam != kCoreTimer) break;
            KillTimer(window, kCoreTimer);
            if (sink_ != nullptr) sink_->TimerElapsed();
            return 0;
        case WM_HOTKEY:
            // Hotkey ids are tags plus one, as AddHotkey registers them, so id 5 reports tag 4 and
            // id 0 is ignored.
            if (sink_ != nullptr && wParam >= 1) sink_->HotkeyPressed(static_cast<int>(wParam) - 1);
            return 0;
        case WM_COPYDATA:
            // The returned value is the result that the other start receives from
            // SendMessageTimeoutA.
            return AnswerPress(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        case WM_DPICHANGED:
            // The high word holds the vertical density, and lParam points to the rectangle Windows
            // suggests.
            ChangePixelsPerInch(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Win32Bar::SetApplicationTitle(const EncodedText& title) {
    // The title is dropped when there is no application window.
    if (ApplicationWindow() != nullptr) SetTitle(ApplicationWindow(), title);
}

void Win32Bar::SetCaption(const EncodedText& caption) { SetTitle(form_, caption); }

void Win32Bar::SetShowHints(bool on) {
    showHints_ = on;
    // The flag is kept even when no tooltip exists yet, and an existing tooltip is switched at
    // once.
    if (tooltip_ != nullptr) SendMessageA(tooltip_, TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

void Win32Bar::SetStayOnTop(bool on) {
    // Only the Z order changes; position, size and activation stay as they are.
    SetWindowPos(form_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Bar::HideTaskbarEntry() {
    taskbarHidden_ = true;
    // The asynchronous call returns without waiting on that window's thread.
    if (ApplicationWindow() != nullptr) ShowWindowAsync(ApplicationWindow(), SW_HIDE);
}

void Win32Bar::ShowTaskbarEntry() {
    taskbarHidden_ = false;
    if (ApplicationWindow() != nullptr) ShowWindowAsync(ApplicationWindow(), SW_SHOWNOACTIVATE);
}

// The folder, since the file may be replaced, removed and made again; a change
// of another file there reads the file again, which finds nothing new.
bool Win32Bar::WatchFile(const std::string& path) {
    // Any earlier watch is closed first, so at most one notification handle is held.
    StopWatchingFile();
    // The watch is not recursive: only the folder's own entries are watched, for changes to names,
    // size, write time and attributes.
    const HANDLE change =
        FindFirstChangeNotificationA(FolderOf(path).c_str(), FALSE,
                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                         FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_ATTRIBUTES);
    // Failure is INVALID_HANDLE_VALUE rather than null, while folderChange_ keeps null to mean no
    // watch, which the loop tests.
    if (change == INVALID_HANDLE_VALUE) return false;
    folderChange_ = change;
    return true;
}

void Win32Bar::StopWatchingFile() {
    if (folderChange_ != nullptr) FindCloseChangeNotification(folderChange_);
    folderChange_ = nullptr;
}

void Win32Bar::StartTimer(std::uint32_t milliseconds) {
    // The same id is used each time, so a new start replaces a pending timer instead of adding
    // another.
    if (form_ != nullptr) SetTimer(form_, kCoreTimer, milliseconds, nullptr);
}

void Win32Bar::CancelTimer() {
    if (form_ != nullptr) KillTimer(form_, kCoreTimer);
}

int Win32Bar::OuterWidth() {
    RECT bounds;
    // The width is zero when the window rectangle cannot be read, for example when no form exists.
    if (!GetWindowRect(form_, &bounds)) return 0;
    return bounds.right - bounds.left;
}

WindowPlacement Win32Bar::GetPlacement() {
    WindowPlacement placement;
    WINDOWPLACEMENT record = {};
    record.length = sizeof record;
    // A failed read returns the default-constructed placement.
    if (!GetWindowPlacement(form_, &record)) return placement;
    placement.flags = static_cast<std::int32_t>(record.flags);
    placement.showCommand = static_cast<std::int32_t>(record.showCmd);
    placement.minPosition = {record.ptMinPosition.x, record.ptMinPosition.y};
    placement.maxPosition = {record.ptMaxPosition.x, record.ptMaxPosition.y};
    placement.normalRect = {record.rcNormalPosition.left, record.rcNormalPosition.top,
                            record.rcNormalPosition.right, record.rcNormalPosition.bottom};
    return placement;
}

void Win32Bar::SetPlacement(const WindowPlacement& placement) {
    WINDOWPLACEMENT record = {};
    record.length = sizeof record;
    record.flags = static_cast<UINT>(placement.flags);
    record.showCmd = static_cast<UINT>(placement.showCommand);
    record.ptMinPosition = {placement.minPosition.x, placement.minPosition.y};
    record.ptMaxPosition = {placement.maxPosition.x, placement.maxPosition.y};
    record.rcNormalPosition = {placement.normalRect.left, placement.normalRect.top,
                               placement.normalRect.right, placement.normalRect.bottom};
    // ChangePixelsPerInch may run during SetWindowPlacement when the placement lands on another
    // screen, and this flag tells it to keep the placed rectangle.
    placing_ = true;
    SetWindowPlacement(form_, &record);
    placing_ = false;
}

bool Win32Bar::IsVisible() { return IsWindowVisible(form_) != 0; }

bool Win32Bar::IsApplicationMinimized() {
    return ApplicationWindow() != nullptr && IsIconic(ApplicationWindow()) != 0;
}

void Win32Bar::Repaint() {
    // The form and all its children are invalidated and painted before the call returns.
    RedrawWindow(form_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// This is only the primary screen's size; ScreenRects lists every monitor.
PixelSize Win32Bar::ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

std::vector<PixelRect> Win32Bar::ScreenRects() {
    std::vector<PixelRect> screens;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&screens));
    return screens;
}

// The frame and the least size that Windows gives a window on the form's screen.
PixelSize Win32Bar::SizingFrame() {
    // The metrics are taken at the form's own density rather than the system's, so frame and least
    // size fit the screen the form lies on.
    const int dpi = FormPixelsPerInch();
    return {SystemMetricAt(SM_CXFRAME, dpi), SystemMetricAt(SM_CYFRAME, dpi)};
}

PixelSize Win32Bar::MinimumFormSize() {
    const int dpi = FormPixelsPerInch();
    return {SystemMetricAt(SM_CXMINTRACK, dpi), SystemMetricAt(SM_CYMINTRACK, dpi)};
}

// This is the screen's density; FormPixelsPerInch gives the form's.
int Win32Bar::PixelsPerInch() { return ScreenPixelsPerInch(); }

// Before a form exists, the null window makes WindowPixelsPerInch fall back to the screen's value.
int Win32Bar::FormPixelsPerInch() { return form_ != nullptr ? pixelsPerInch_ : WindowPixelsPerInch(nullptr); }

void Win32Bar::ChangePixelsPerInch(int pixelsPerInch, const RECT& suggested) {
    // Fonts are remade only on a real change, so zero or the same density keeps them. Each new
    // font is made before the old one is deleted, and the button is invalidated to redraw with it.
    if (pixelsPerInch > 0 && pixelsPerInch != pixelsPerInch_) {
        pixelsPerInch_ = pixelsPerInch;
        for (auto& entry : buttons_) {
            Button& button = entry.second;
            const HFONT font = CreateBarFont(button.record, pixelsPerInch_);
            if (button.font != nullptr) DeleteObject(button.font);
            button.font = font;
            InvalidateRect(button.window, nullptr, TRUE);
        }
    }
    // The sink hears of every density message, even one whose density has not changed.
    if (sink_ != nullptr) sink_->PixelsPerInchChanged();
    // A placement being applied was saved in this screen's pixels: it keeps its rectangle.
    if (placing_) return;
    // Otherwise the form takes the rectangle Windows suggests, keeping its Z order and activation.
    SetWindowPos(form_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace keystrip::win32
