/*
 * Creates one window for the whole process that carries the taskbar entry, and turns a close of
 * that window into a close of the main form. CreateApplicationWindow registers the class and makes
 * the window on its first call only; later calls return at once.
 */
#include "platform/win32/application_window.h"

namespace keystrip::win32 {
namespace {

// Both are set once per process and read by the window procedure.
HWND applicationWindow = nullptr;
HWND mainForm = nullptr;

LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Closing the taskbar entry closes the bar as its user would.
    if (message == WM_CLOSE && mainForm != nullptr) {
        PostMessageA(mainForm, WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void CreateApplicationWindow() {
    if (applicationWindow != nullptr) return;
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ApplicationWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = "TApplication";
    RegisterClassA(&windowClass);
    // Zero-sized in the middle of the screen: only its taskbar entry is ever seen.
    applicationWindow = CreateWindowExA(0, "TApplication", "Keystrip",
                                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                                        0, 0, nullptr, nullptr, instance, nullptr);
}

HWND ApplicationWindow() { return applicationWindow; }

void SetApplicationMainForm(HWND form) { mainForm = form; }

}  // namespace keystrip::win32
