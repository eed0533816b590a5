// Drives and inspects windows for the end-to-end tests. Prints results on
// standard output; exits 0 on success, 1 when a wait timed out or nothing was
// found, 64 on a wrong command line. CLASS or TITLE "*" matches any; of several
// matching top-level windows the first visible one, front to back, counts.
//
//   find CLASS TITLE MS           wait for the window to be visible; print "left top right bottom"
//   gone CLASS TITLE MS           wait until no such window exists
//   state CLASS TITLE             print "visible=0|1 iconic=0|1 topmost=0|1 toolwindow=0|1 sizeable=0|1
//   owner=CLASS" text CLASS TITLE              print the text the window answers to WM_GETTEXT buttons CLASS
//   TITLE           one line per child button: "left top right bottom caption" (screen pixels) click-button
//   CLASS TITLE CAPTION   click the child button with that caption (BM_CLICK) messagebox TITLE MS wait for a
//   message box captioned TITLE; print "icon=error|none",
//                                 then its text; press its OK button and wait until it is gone
//   move CLASS TITLE LEFT TOP WIDTH HEIGHT
//   minimize CLASS TITLE          minimise the window
//   close CLASS TITLE             ask the window to close, as its user would
//   raise CLASS TITLE             put the window in front of the other ordinary windows
//   foreground                    print the title of the foreground window
//   click X Y                     a left click at a screen point (SendInput)
//   key VK                        a press and release of the key with that virtual-key code
//                                 (hexadecimal; SendInput), for the focused window
//   metrics                       print "screen WxH frame CXxCY ppi N"
//   extent FACE POINTS BOLD TEXT [PPI]
//                                 print "width height" of TEXT in that font (BOLD 0 or 1) at
//                                 PPI pixels per inch, or at the screen's
//   dpi-changed CLASS TITLE PPI LEFT TOP RIGHT BOTTOM
//                                 tell the window, as Windows does when it comes onto a screen
//                                 of other pixels per inch, the new value and the suggested rectangle
//   manifest PROGRAM              print the manifest the program file carries
//   text-utf8, buttons-utf8, extent-utf8
//                                 as text, buttons and extent, through the wide-character calls,
//                                 with text in UTF-8: what a window shows of any character
//   titles-utf8 CLASS             print the title of every top-level window of that class, as the
//                                 system holds it (GetWindowTextW), in UTF-8, one a line
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string TextOf(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::string Utf8Of(const std::wstring& text) {
    std::string utf8(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                     nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::string Utf8TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        std::max(0, GetWindowTextW(window, text.data(), static_cast<int>(text.size())))));
    return Utf8Of(text);
}

std::string ClassOf(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

struct Wanted {
    const char* windowClass;
    const char* title;
    HWND visible = nullptr;
    HWND any = nullptr;
};

BOOL CALLBACK Match(HWND window, LPARAM wanted) {
    auto& w = *reinterpret_cast<Wanted*>(wanted);
    if (std::strcmp(w.windowClass, "*") != 0 && ClassOf(window) != w.windowClass) return TRUE;
    if (std::strcmp(w.title, "*") != 0 && TextOf(window) != w.title) return TRUE;
    if (w.any == nullptr) w.any = window;
    if (!IsWindowVisible(window)) return TRUE;
    w.visible = window;
    return FALSE;
}

// The first visible top-level window of that class and title, front to back,
// or else the first hidden one.
HWND Lookup(const char* windowClass, const char* title) {
    Wanted wanted{windowClass, title};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&wanted));
    return wanted.visible != nullptr ? wanted.visible : wanted.any;
}

HWND WaitFor(const char* windowClass, const char* title, int milliseconds) {
    for (int waited = 0;; waited += 50) {
        HWND window = Lookup(windowClass, title);
        if (window != nullptr && IsWindowVisible(window)) return window;
        if (waited >= milliseconds) return nullptr;
        Sleep(50);
    }
}

BOOL CALLBACK CollectChild(HWND child, LPARAM children) {
    reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
    return TRUE;
}

std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

int Find(const char* windowClass, const char* title, int milliseconds) {
    HWND window = WaitFor(windowClass, title, milliseconds);
    if (window == nullptr) return 1;
    RECT bounds;
    GetWindowRect(window, &bounds);
    std::printf("%ld %ld %ld %ld\n", bounds.left, bounds.top, bounds.right, bounds.bottom);
    return 0;
}

int Gone(const char* windowClass, const char* title, int milliseconds) {
    for (int waited = 0;; waited += 50) {
        if (Lookup(windowClass, title) == nullptr) return 0;
        if (waited >= milliseconds) return 1;
        Sleep(50);
    }
}

int State(const char* windowClass, const char* title) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    HWND owner = GetWindow(window, GW_OWNER);
    std::printf("visible=%d iconic=%d topmost=%d toolwindow=%d sizeable=%d owner=%s\n",
                IsWindowVisible(window) ? 1 : 0, IsIconic(window) ? 1 : 0, (extended & WS_EX_TOPMOST) ? 1 : 0,
                (extended & WS_EX_TOOLWINDOW) ? 1 : 0, (style & WS_THICKFRAME) ? 1 : 0,
                owner != nullptr ? ClassOf(owner).c_str() : "-");
    return 0;
}

int Text(const char* windowClass, const char* title, const char* childClass) {
    HWND window = Lookup(windowClass, title);
    if (window != nullptr && childClass != nullptr)
        window = FindWindowExA(window, nullptr, childClass, nullptr);
    if (window == nullptr) return 1;
    char text[1024] = "";
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    std::printf("%s\n", text);
    return 0;
}

int TextUtf8(const char* windowClass, const char* title) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    wchar_t text[1024] = L"";
    SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    std::printf("%s\n", Utf8Of(text).c_str());
    return 0;
}

BOOL CALLBACK PrintTitle(HWND window, LPARAM windowClass) {
    if (ClassOf(window) == reinterpret_cast<const char*>(windowClass))
        std::printf("%s\n", Utf8TextOf(window).c_str());
    return TRUE;
}

int Titles(const char* windowClass) {
    EnumWindows(PrintTitle, reinterpret_cast<LPARAM>(windowClass));
    return 0;
}

int Minimize(const char* windowClass, const char* title) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    ShowWindow(window, SW_MINIMIZE);
    return 0;
}

int Buttons(const char* windowClass, const char* title, bool utf8) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    for (HWND child : ChildrenOf(window)) {
        if (ClassOf(child) != "Button") continue;
        RECT bounds;
        GetWindowRect(child, &bounds);
        std::printf("%ld %ld %ld %ld %s\n", bounds.left, bounds.top, bounds.right, bounds.bottom,
                    (utf8 ? Utf8TextOf(child) : TextOf(child)).c_str());
    }
    return 0;
}

int ClickButton(const char* windowClass, const char* title, const char* caption) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    for (HWND child : ChildrenOf(window)) {
        if (ClassOf(child) != "Button" || TextOf(child) != caption) continue;
        PostMessageA(child, BM_CLICK, 0, 0);
        return 0;
    }
    return 1;
}

int MessageBoxText(const char* title, int milliseconds) {
    HWND box = WaitFor("#32770", title, milliseconds);
    if (box == nullptr) return 1;
    bool icon = false;
    std::string text;
    HWND ok = nullptr;
    for (HWND child : ChildrenOf(box)) {
        const std::string childClass = ClassOf(child);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (childClass == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
            icon = icon || (IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0) != 0);
        } else if (childClass == "Static" && !TextOf(child).empty()) {
            text += TextOf(child);
        } else if (childClass == "Button" && ok == nullptr) {
            ok = child;
        }
    }
    std::printf("icon=%s\n%s\n", icon ? "error" : "none", text.c_str());
    std::fflush(stdout);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(ok != nullptr ? GetDlgCtrlID(ok) : IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(ok));
    for (int waited = 0; IsWindow(box); waited += 50) {
        if (waited >= milliseconds) return 1;
        Sleep(50);
    }
    return 0;
}

int Move(const char* windowClass, const char* title, int left, int top, int width, int height) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    return SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
}

int Close(const char* windowClass, const char* title) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

// What Windows sends a window that comes onto a screen of other pixels per
// inch: the new value, and the rectangle it suggests for the window there. The
// message carries the rectangle's address as it is, so the rectangle is written
// into the window's process.
int DpiChanged(const char* windowClass, const char* title, int dpi, RECT suggested) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) return 1;
    void* remote =
        VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const bool written =
        remote != nullptr && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr);
    if (written) SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return written ? 0 : 1;
}

int Raise(const char* windowClass, const char* title) {
    HWND window = Lookup(windowClass, title);
    if (window == nullptr) return 1;
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) ? 0 : 1;
}

// Moves the pointer as a mouse does, so that the window below sees the move.
int MoveMouse(int x, int y) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(1, &input, sizeof input) == 1 ? 0 : 1;
}

int Click(int x, int y) {
    MoveMouse(x, y);
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, inputs, sizeof inputs[0]) == 2 ? 0 : 1;
}

int Key(WORD virtualKey) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, inputs, sizeof inputs[0]) == 2 ? 0 : 1;
}

int Metrics() {
    const HDC screen = GetDC(nullptr);
    std::printf("screen %dx%d frame %dx%d ppi %d\n", GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME),
                GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return 0;
}

// Text given as a narrow string, or as a wide one when wideText is set; the
// font for pixelsPerInch, or for the screen's when it is 0.
int Extent(const char* face, int points, bool bold, const char* text, const wchar_t* wideText = nullptr,
           int pixelsPerInch = 0) {
    const HDC screen = GetDC(nullptr);
    LOGFONTA logFont = {};
    if (pixelsPerInch == 0) pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    logFont.lfHeight = -MulDiv(points, pixelsPerInch, 72);
    logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(logFont.lfFaceName, face, LF_FACESIZE);
    const HFONT font = CreateFontIndirectA(&logFont);
    const HGDIOBJ previous = SelectObject(screen, font);
    SIZE size = {};
    if (wideText != nullptr)
        GetTextExtentPoint32W(screen, wideText, lstrlenW(wideText), &size);
    else
        GetTextExtentPoint32A(screen, text, lstrlenA(text), &size);
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    std::printf("%ld %ld\n", size.cx, size.cy);
    return 0;
}

// The manifest that a program file carries, as Windows reads it at the start.
int Manifest(const char* program) {
    const HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return 1;
    const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    const HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes != nullptr) std::fwrite(bytes, 1, SizeofResource(module, resource), stdout);
    FreeLibrary(module);
    return bytes != nullptr ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    auto number = [&](int i) { return std::atoi(argv[i]); };
    if (command == "find" && argc == 5) return Find(argv[2], argv[3], number(4));
    if (command == "gone" && argc == 5) return Gone(argv[2], argv[3], number(4));
    if (command == "state" && argc == 4) return State(argv[2], argv[3]);
    if (command == "text" && (argc == 4 || argc == 5))
        return Text(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (command == "minimize" && argc == 4) return Minimize(argv[2], argv[3]);
    if (command == "buttons" && argc == 4) return Buttons(argv[2], argv[3], false);
    if (command == "click-button" && argc == 5) return ClickButton(argv[2], argv[3], argv[4]);
    if (command == "messagebox" && argc == 4) return MessageBoxText(argv[2], number(3));
    if (command == "move" && argc == 8)
        return Move(argv[2], argv[3], number(4), number(5), number(6), number(7));
    if (command == "close" && argc == 4) return Close(argv[2], argv[3]);
    if (command == "raise" && argc == 4) return Raise(argv[2], argv[3]);
    if (command == "foreground" && argc == 2) {
        std::printf("%s\n", TextOf(GetForegroundWindow()).c_str());
        return 0;
    }
    if (command == "click" && argc == 4) return Click(number(2), number(3));
    if (command == "key" && argc == 3) return Key(static_cast<WORD>(std::strtoul(argv[2], nullptr, 16)));
    if (command == "metrics" && argc == 2) return Metrics();
    if (command == "dpi-changed" && argc == 9)
        return DpiChanged(argv[2], argv[3], number(4), RECT{number(5), number(6), number(7), number(8)});
    if (command == "extent" && (argc == 6 || argc == 7))
        return Extent(argv[2], number(3), number(4) != 0, argv[5], nullptr, argc == 7 ? number(6) : 0);
    if (command == "manifest" && argc == 3) return Manifest(argv[2]);
    if (command == "text-utf8" && argc == 4) return TextUtf8(argv[2], argv[3]);
    if (command == "buttons-utf8" && argc == 4) return Buttons(argv[2], argv[3], true);
    if (command == "titles-utf8" && argc == 3) return Titles(argv[2]);
    if (command == "extent-utf8" && argc == 6) {
        // The narrow arguments hold only what the ANSI code page has.
        int wideCount = 0;
        LPWSTR* wideArguments = CommandLineToArgvW(GetCommandLineW(), &wideCount);
        if (wideArguments == nullptr || wideCount != argc) return 64;
        const int result = Extent(argv[2], number(3), number(4) != 0, nullptr, wideArguments[5]);
        LocalFree(wideArguments);
        return result;
    }
    std::fputs(
        "usage: keystrip-driver "
        "find|gone|state|text|minimize|buttons|click-button|messagebox|move|close|raise|"
        "foreground|click|key|metrics|extent|dpi-changed|manifest|text-utf8|buttons-utf8|extent-utf8|"
        "titles-utf8 ...\n",
        stderr);
    return 64;
}
