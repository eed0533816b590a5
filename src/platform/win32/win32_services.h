// The seam carried out with the Win32 calls: the ANSI entry points, and the wide
// ones where text is typed, read or shown as written (TypeAsWritten=1).
#pragma once

#include "platform/platform.h"

namespace keystrip::win32 {

class Win32Keyboard final : public KeyboardService {
public:
    void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) override;
    std::uint16_t VirtualKeyOfChar(unsigned char ch) override;
    unsigned char AnsiToOem(unsigned char ch) override;
    std::uint32_t ScanCodeOfOemChar(unsigned char oem) override;
    std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) override;
    bool FindCharacterKey(char32_t character, CharacterKey& key) override;
    void TypeCharacterAsText(char32_t character) override;
    // Waits up to a second for the keys to be up, then releases the modifier keys still held.
    void AwaitHotkeyReleased(const Hotkey& hotkey) override;
};

class Win32System final : public SystemService {
public:
    void Pause(std::uint32_t milliseconds) override;
    bool OpenClipboard() override;
    void EmptyClipboard() override;
    void CloseClipboard() override;
    bool LaunchCommand(const std::string& commandLine) override;
    void BeepExclamation() override;
};

class Win32Windows final : public WindowService {
public:
    void EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) override;
    bool IsWindow(WindowHandle window) override;
    int TitleLength(WindowHandle window) override;
    std::string Title(WindowHandle window, int maxLength) override;
    void Activate(WindowHandle window) override;
    bool ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) override;
    WindowHandle FindWindow(const std::string& windowClass, const EncodedText& title) override;
    void RequestClose(WindowHandle window) override;
    std::vector<LeadByteRange> LeadByteRanges() override;
};

class Win32Files final : public FileService {
public:
    PathStyle Style() override;
    std::string ProgramPath() override;
    std::string SystemConfigDirectory() override;
    bool FileExists(const std::string& path) override;
    std::string ReadProfileString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue, const std::string& path) override;
    EncodedText ReadProfileStringAsWritten(const std::string& section, const std::string& key,
                                           const std::string& defaultValue, const std::string& path) override;
    bool WriteProfileStrings(const std::string& section, const std::vector<ProfileValue>& values,
                             const std::string& path) override;
};

// Message boxes are owned by the application window.
class Win32Dialogs final : public DialogService {
public:
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowException(const std::string& caption, const std::string& text) override;
};

}  // namespace keystrip::win32
