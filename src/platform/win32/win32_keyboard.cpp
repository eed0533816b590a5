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
    // otherwise under those modifiers: only a key that types exactly the
    // character is taken.
    BYTE keyState[256] = {};
    if (shiftState & kShiftStateShift) keyState[VK_SHIFT] = 0x80;
    if (shiftState & kShiftStateControl) keyState[VK_CONTROL] = 0x80;
    if (shiftState & kShiftStateAlt) keyState[VK_MENU] = 0x80;
    WCHAR typed[8];
    const int count = ToUnicodeEx(virtualKey, scanCode, keyState, typed, 8, 0, layout);
    if (count < 0) {
        // A dead key waits for the next key: the same key again ends the wait.
        ToUnicodeEx(virtualKey, scanCode, keyState, typed, 8, 0, layout);
        return false;
    }
    if (count != 1 || typed[0] != wanted) return false;
    key.virtualKey = virtualKey;
    key.scanCode = static_cast<std::uint8_t>(scanCode);
    key.shiftState = shiftState;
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
