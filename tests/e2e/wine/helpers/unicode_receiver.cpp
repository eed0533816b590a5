// A window of a wide-character class that records the characters typed into it,
// for the end-to-end tests of typing as written.
//
//   keystrip-unicode-receiver TITLE TEXTFILE
//
// Shows a window titled TITLE that takes the focus itself. Appends every
// character that arrives as WM_CHAR to TEXTFILE as UTF-8 (a surrogate pair as
// the one character it encodes), and one line per key message to TEXTFILE.log,
// so a test can see which keys brought the characters.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string textPath;
std::string logPath;
wchar_t pendingHighSurrogate = 0;

void Append(const std::string& path, const std::string& bytes) {
    if (FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void LogKey(const char* what, WPARAM wParam, LPARAM lParam) {
    char line[64];
    std::snprintf(line, sizeof line, "%s 0x%02x 0x%02x\n", what, static_cast<unsigned>(wParam & 0xff),
                  static_cast<unsigned>((lParam >> 16) & 0xff));
    Append(logPath, line);
}

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

// A surrogate without its partner is recorded as U+FFFD, so that it shows in a comparison.
void RecordUnit(wchar_t unit) {
    const bool high = unit >= 0xd800 && unit <= 0xdbff;
    const bool low = unit >= 0xdc00 && unit <= 0xdfff;
    std::string text;
    if (pendingHighSurrogate != 0 && !low) text += Utf8Of(0xfffd);
    if (high) {
        pendingHighSurrogate = unit;
    } else if (low && pendingHighSurrogate != 0) {
        text += Utf8Of(0x10000 + ((static_cast<char32_t>(pendingHighSurrogate) - 0xd800) << 10) +
                       (unit - 0xdc00));
        pendingHighSurrogate = 0;
    } else {
        text += Utf8Of(low ? 0xfffd : unit);
        pendingHighSurrogate = 0;
    }
    if (!text.empty()) Append(textPath, text);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            LogKey("keydown", wParam, lParam);
            break;
        case WM_KEYUP:
            LogKey("keyup", wParam, lParam);
            break;
        case WM_SYSKEYDOWN:
            LogKey("syskeydown", wParam, lParam);
            break;
        case WM_SYSKEYUP:
            LogKey("syskeyup", wParam, lParam);
            break;
        case WM_CHAR:
            RecordUnit(static_cast<wchar_t>(wParam));
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: keystrip-unicode-receiver TITLE TEXTFILE\n", stderr);
        return 64;
    }
    textPath = argv[2];
    logPath = textPath + ".log";
    std::fclose(std::fopen(textPath.c_str(), "wb"));
    std::fclose(std::fopen(logPath.c_str(), "wb"));
    std::wstring title(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, argv[1], -1, nullptr, 0)),
                       L'\0');
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, title.data(), static_cast<int>(title.size()));

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"KeystripUnicodeReceiver";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"KeystripUnicodeReceiver", title.c_str(), WS_OVERLAPPEDWINDOW, 400, 100, 420,
                                300, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetFocus(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
