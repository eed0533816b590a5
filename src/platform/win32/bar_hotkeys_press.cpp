// The bar's hotkeys (RegisterHotKey) and its channel to other starts
// (WM_COPYDATA), and the wait for a hotkey's keys to be up.
#include "platform/win32/windows_api.h"

#include <string>

#include "platform/win32/bar_window.h"
#include "platform/win32/win32_services.h"

#ifndef MOD_NOREPEAT
#define MOD_NOREPEAT 0x4000
#endif

namespace keystrip::win32 {
namespace {

// Hotkey identifiers of a program lie from 0 to 0xBFFF: the button's tag plus one.
constexpr int kFirstHotkeyId = 1;
constexpr int kLastHotkeyId = 0xbfff;

// How long a hotkey's click waits for the user to let go of the combination,
// and how long another start waits for the bar to type a pressed click (a long
// text with pauses).
constexpr DWORD kHotkeyReleaseMilliseconds = 1000;
constexpr UINT kPressAnswerMilliseconds = 120000;

UINT ModifiersOf(const Hotkey& hotkey) {
    UINT modifiers = MOD_NOREPEAT;
    if (hotkey.modifiers & kHotkeyShift) modifiers |= MOD_SHIFT;
    if (hotkey.modifiers & kHotkeyControl) modifiers |= MOD_CONTROL;
    if (hotkey.modifiers & kHotkeyAlt) modifiers |= MOD_ALT;
    if (hotkey.modifiers & kHotkeySuper) modifiers |= MOD_WIN;
    return modifiers;
}

bool IsDown(BYTE virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// The modifier keys the typing must not come with, left and right apart, as
// keybd_event releases them.
constexpr BYTE kModifierKeys[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL,
                                  VK_LMENU,  VK_RMENU,  VK_LWIN,     VK_RWIN};

bool IsExtended(BYTE virtualKey) {
    return virtualKey == VK_RCONTROL || virtualKey == VK_RMENU || virtualKey == VK_LWIN ||
           virtualKey == VK_RWIN;
}

}  // namespace

bool Win32Bar::AddHotkey(int tag, const Hotkey& hotkey) {
    const int id = tag + kFirstHotkeyId;
    if (form_ == nullptr || tag < 0 || id > kLastHotkeyId) return false;
    RemoveHotkey(tag);
    if (!RegisterHotKey(form_, id, ModifiersOf(hotkey), hotkey.virtualKey)) return false;
    hotkeys_.insert(tag);
    return true;
}

void Win32Bar::RemoveHotkey(int tag) {
    if (hotkeys_.erase(tag) == 0) return;
    UnregisterHotKey(form_, tag + kFirstHotkeyId);
}

void Win32Bar::RemoveAllHotkeys() {
    while (!hotkeys_.empty()) RemoveHotkey(*hotkeys_.begin());
}

// The combination pressed again while its click typed: one click is enough.
void Win32Bar::ClickWithoutPointerEnded() {
    MSG message;
    while (form_ != nullptr && PeekMessageA(&message, form_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
    }
}

// Another start's press, handled while it waits in SendMessage: the answer is
// the result, so the start learns it once the click's typing has ended.
LRESULT Win32Bar::AnswerPress(const COPYDATASTRUCT& data) {
    if (data.dwData != kPressCopyDataTag) return 0;
    const std::string button(static_cast<const char*>(data.lpData), data.cbData);
    const PressAnswer answer = sink_ != nullptr ? sink_->PressRequested(button) : PressAnswer::NoSuchButton;
    return answer == PressAnswer::Pressed ? kPressAnswerPressed : kPressAnswerNoSuchButton;
}

// SendMessage returns only once the bar's handler has returned, with its result:
// the click's whole typing happens inside it, so no reply of its own is needed,
// and WM_COPYDATA carries the button's name for just that long. The timeout
// bounds a bar that never answers; one that ends meanwhile ends the call at once.
PressOutcome Win32Bar::PressRunningBar(const EncodedText& title, const std::string& button) {
    const HWND bar = reinterpret_cast<HWND>(ThePlatform().windows->FindWindow(kMainFormClassName, title));
    if (bar == nullptr) return PressOutcome::NoBar;
    // The bar brings the button's destination to the foreground: this start, which
    // its user just ran, may hand it that right.
    DWORD process = 0;
    GetWindowThreadProcessId(bar, &process);
    if (process != 0) AllowSetForegroundWindow(process);
    COPYDATASTRUCT data{};
    data.dwData = kPressCopyDataTag;
    data.cbData = static_cast<DWORD>(button.size());
    data.lpData = const_cast<char*>(button.data());
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(bar, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                             kPressAnswerMilliseconds, &result))
        return PressOutcome::NoAnswer;
    if (result == kPressAnswerPressed) return PressOutcome::Pressed;
    if (result == kPressAnswerNoSuchButton) return PressOutcome::NoSuchButton;
    return PressOutcome::NoAnswer;
}

void Win32Keyboard::AwaitHotkeyReleased(const Hotkey& hotkey) {
    auto anyDown = [&] {
        if (IsDown(hotkey.virtualKey)) return true;
        for (const BYTE key : kModifierKeys)
            if (IsDown(key)) return true;
        return false;
    };
    const DWORD start = GetTickCount();
    while (anyDown() && GetTickCount() - start < kHotkeyReleaseMilliseconds) Sleep(10);
    // Past the wait, the keys still held are let go of for the typing.
    for (const BYTE key : kModifierKeys) {
        if (!IsDown(key)) continue;
        keybd_event(key, static_cast<BYTE>(MapVirtualKeyA(key, 0)),
                    KEYEVENTF_KEYUP | (IsExtended(key) ? KEYEVENTF_EXTENDEDKEY : 0), 0);
    }
}

}  // namespace keystrip::win32
