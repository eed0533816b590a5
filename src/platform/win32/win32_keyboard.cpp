#include "platform/win32/windows_api.h"

#include "platform/win32/win32_services.h"

namespace keystrip::win32 {
namespace {

// The seam's shift state bits are those of VkKeyScanEx, so a lookup's high byte passes unchanged.
static_assert(kShiftStateShift == 1 && kShiftStateControl == 2 && kShiftStateAlt == 4);
constexpr BYTE kShiftStatesTyped = kShiftStateShift | kShiftStateControl | kShiftStateAlt;

// The layout of the window that receives the keys: the foreground window's
// thread may use another layout than the bar's.
HKL ReceivingLayout() {
    const HWND foreground = GetForegroundWindow();
    const DWORD thread = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const HKL layout = thread != 0 ? GetKeyboardLayout(thread) : nullptr;
    return layout != nullptr ? layout : GetKeyboardLayout(0);
}

// Caps Lock as the receiver reads its keys. The thread's own key state holds
// the lock, but Wine brings it up to date only for keys whose global state
// changed since the thread started: a bar started while the lock was on would
// not see it. Reading the global state first changes that state (it clears
// the key's "pressed since" mark), so the thread's state follows.
bool CapsLockOn() {
    GetAsyncKeyState(VK_CAPITAL);
    return (GetKeyState(VK_CAPITAL) & 0x01) != 0;
}

// Whether the key, with the modifiers of the shift state and with Caps Lock on
// or off, types exactly that character on the layout.
bool KeyTypes(BYTE virtualKey, UINT scanCode, BYTE shiftState, bool capsLock, WCHAR wanted, HKL layout) {
    BYTE keyState[256] = {};
    if (shiftState & kShiftStateShift) keyState[VK_SHIFT] = 0x80;
    if (shiftState & kShiftStateControl) keyState[VK_CONTROL] = 0x80;
    if (shiftState & kShiftStateAlt) keyState[VK_MENU] = 0x80;
    if (capsLock) keyState[VK_CAPITAL] = 0x01;
    WCHAR typed[8];
    const int count = ToUnicodeEx(virtualKey, scanCode, keyState, typed, 8, 0, layout);
    if (count < 0) {
        // A dead key waits for the next key: the same key again ends the wait.
        ToUnicodeEx(virtualKey, scanCode, keyState, typed, 8, 0, layout);
        return false;
    }
    return count == 1 && typed[0] == wanted;
}

}  // namespace

void Win32Keyboard::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) {
    keybd_event(virtualKey, scanCode, pressed ? 0 : KEYEVENTF_KEYUP, 0);
}

std::uint16_t Win32Keyboard::VirtualKeyOfChar(unsigned char ch) {
    return static_cast<std::uint16_t>(VkKeyScanA(static_cast<CHAR>(ch)));
}

unsigned char Win32Keyboard::AnsiToOem(unsigned char ch) {
    const char ansi[2] = {static_cast<char>(ch), '\0'};
    char oem[2] = {'\0', '\0'};
    CharToOemA(ansi, oem);
    return static_cast<unsigned char>(oem[0]);
}

std::uint32_t Win32Keyboard::ScanCodeOfOemChar(unsigned char oem) { return OemKeyScan(oem); }

std::uint32_t Win32Keyboard::ScanCodeOfVirtualKey(std::uint32_t virtualKey) {
    return MapVirtualKeyA(virtualKey, 0);
}

bool Win32Keyboard::FindCharacterKey(char32_t character, CharacterKey& key) {
    // VkKeyScanExW knows single UTF-16 units only.
    if (character > 0xffff || (character >= 0xd800 && character <= 0xdfff)) return false;
    const auto wanted = static_cast<WCHAR>(character);
    const HKL layout = ReceivingLayout();
    const SHORT found = VkKeyScanExW(wanted, layout);
    if (found == -1) return false;
    const BYTE virtualKey = LOBYTE(found);
    const BYTE shiftState = HIBYTE(found);
    if ((shiftState & ~kShiftStatesTyped) != 0) return false;
    const UINT scanCode = MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_VSC, layout);

    // The lookup also answers with dead keys and with keys the layout maps
    // otherwise under those modifiers, and it knows nothing of Caps Lock: only a
    // key that types exactly the character with the lock as it is now is taken.
    // With the lock on, the key's other Shift level may be the one that types
    // it (Shift gives the small letter then); with neither, the character takes
    // the text path, which no lock changes. The lock itself is never touched.
    const bool capsLock = CapsLockOn();
    BYTE chosen = shiftState;
    if (!KeyTypes(virtualKey, scanCode, chosen, capsLock, wanted, layout)) {
        if (!capsLock) return false;
        chosen = shiftState ^ kShiftStateShift;
        if (!KeyTypes(virtualKey, scanCode, chosen, capsLock, wanted, layout)) return false;
    }
    key.virtualKey = virtualKey;
    key.scanCode = static_cast<std::uint8_t>(scanCode);
    key.shiftState = chosen;
    return true;
}

void Win32Keyboard::TypeCharacterAsText(char32_t character) {
    if (character > 0x10ffff || (character >= 0xd800 && character <= 0xdfff)) return;
    WCHAR units[2];
    UINT unitCount = 0;
    if (character < 0x10000) {
        units[unitCount++] = static_cast<WCHAR>(character);
    } else {
        const char32_t offset = character - 0x10000;
        units[unitCount++] = static_cast<WCHAR>(0xd800 + (offset >> 10));
        units[unitCount++] = static_cast<WCHAR>(0xdc00 + (offset & 0x3ff));
    }
    // Each unit pressed and released in turn: the focused window gets one
    // WM_CHAR per unit, and no key stays down.
    INPUT inputs[4] = {};
    UINT inputCount = 0;
    for (UINT i = 0; i < unitCount; ++i) {
        for (const DWORD release : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT& input = inputs[inputCount++];
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = 0;
            input.ki.wScan = units[i];
            input.ki.dwFlags = KEYEVENTF_UNICODE | release;
        }
    }
    SendInput(inputCount, inputs, sizeof(INPUT));
}

}  // namespace keystrip::win32
