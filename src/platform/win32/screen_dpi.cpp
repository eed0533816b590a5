#include "platform/win32/screen_dpi.h"

#include "platform/win32/bar_fonts.h"

namespace keystrip::win32 {
namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiCall = int(WINAPI*)(int, UINT);
using EnableNonClientDpiScalingCall = BOOL(WINAPI*)(HWND);
// MONITOR_DPI_TYPE 0, the effective value, is the one asked for.
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// A procedure of a system library, as the type it has; null where the library lacks it.
template <typename Call>
Call Procedure(HMODULE library, const char* name) {
    if (library == nullptr) return nullptr;
    // Through a plain function pointer, which converts to any other.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

HMODULE User32() { return GetModuleHandleA("user32.dll"); }

// Only from the system folder: a file of that name beside the program is never loaded.
HMODULE Shcore() {
    static const HMODULE library = LoadLibraryExA("shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return library;
}

}  // namespace

int WindowPixelsPerInch(HWND window) {
    static const auto forWindow = Procedure<GetDpiForWindowCall>(User32(), "GetDpiForWindow");
    if (forWindow != nullptr && window != nullptr) {
        if (const UINT dpi = forWindow(window); dpi > 0) return static_cast<int>(dpi);
    }
    static const auto forMonitor = Procedure<GetDpiForMonitorCall>(Shcore(), "GetDpiForMonitor");
    if (forMonitor != nullptr && window != nullptr) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && y > 0)
            return static_cast<int>(y);
    }
    return ScreenPixelsPerInch();
}

int SystemMetricAt(int index, int pixelsPerInch) {
    static const auto forDpi = Procedure<GetSystemMetricsForDpiCall>(User32(), "GetSystemMetricsForDpi");
    if (forDpi != nullptr && pixelsPerInch > 0) return forDpi(index, static_cast<UINT>(pixelsPerInch));
    return GetSystemMetrics(index);
}

void ScaleFrameWithScreen(HWND window) {
    static const auto enable =
        Procedure<EnableNonClientDpiScalingCall>(User32(), "EnableNonClientDpiScaling");
    if (enable != nullptr) enable(window);
}

}  // namespace keystrip::win32
