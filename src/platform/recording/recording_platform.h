// A platform held in memory that records every call with an effect, one line per
// call, in the keystrip-check keys format ("sleep 0", "down 0x10 0x2a", ...).
// Key lookups answer from the reference layout; windows, files and screen values
// are plain data that a test sets up. Lookups are not recorded.
//
// A title or caption given in UTF-8 is recorded as written, on a line of its own
// name ("bar-caption-utf-8 TEXT", "app-title-utf-8 TEXT"); one in the code page
// keeps the plain line ("bar-caption TEXT"). The code page is taken as 1252
// wherever a title meets one of the other encoding.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/recording/recorded_bar.h"

namespace keystrip::recording {

struct RecordedWindow {
    WindowHandle handle = 0;
    std::string title;
    std::string windowClass;
    bool visible = true;
    // The encoding of title. Title and TitleLength give a UTF-8 one in the code page.
    TextEncoding titleEncoding = TextEncoding::CodePage;
};

class RecordingPlatform final : public KeyboardService,
                                public SystemService,
                                public WindowService,
                                public FileService,
                                public DialogService,
                                public BarWindowService {
public:
    RecordingPlatform();

    // The services of this object, ready for InstallPlatform.
    Platform Services();

    // Every recorded line, each ending in "\n".
    const std::string& Trace() const { return trace_; }
    void ClearTrace() { trace_.clear(); }
    // Adds a line of the test's own to the trace (for markers between steps).
    void Record(const std::string& line);

    // Setup.
    bool clipboardBusy = false;
    // Windows, front to back. Handles must be non-zero and unique.
    std::vector<RecordedWindow> windows;
    // Lead-byte ranges reported for the code page; empty models a single-byte one.
    std::vector<LeadByteRange> leadByteRanges;
    // Models the Japanese code page 932 (lead bytes 0x81-0x9f and 0xe0-0xfc).
    void UseCodePage932();

    PathStyle pathStyle = PathStyle::Windows;
    std::string programPath = "C:\\Programs\\Keystrip\\keystrip.exe";
    std::string systemConfigDirectory = "C:\\WINDOWS";
    // Files by path, exactly as the core spells the path.
    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    // Files that refuse writes.
    std::set<std::string> readOnlyFiles;

    // The bar. Captions measure size points wide per character and 2 * size high
    // at formPixelsPerInch 96, in proportion at others (held at the ends of int's range).
    PixelSize screenSize{1024, 768};
    // Screens besides the primary one, which is screenSize at 0,0.
    std::vector<PixelRect> otherScreens;
    PixelSize sizingFrame{4, 4};
    PixelSize minimumFormSize{16, 16};
    int pixelsPerInch = 96;
    // Of the screen the form lies on.
    int formPixelsPerInch = kDesignPixelsPerInch;
    bool applicationMinimized = false;
    bool measureFails = false;
    // The window system cannot make the form (as without a display).
    bool formCannotBeCreated = false;
    EncodedText applicationTitle;
    RecordedBar bar;
    TextEncoding buttonTextEncoding = TextEncoding::CodePage;
    // What the user does while the message loop runs, in order; when nothing is
    // left the user closes the bar. Each input is recorded as a "user ..." line.
    std::deque<BarInput> barInputs;
    void UserMovesBar(int left, int top);
    void UserSizesBar(int width, int height);
    void UserClicks(int tag);
    void UserClosesBar();
    // The bar comes onto a screen of that many pixels per inch, and the window
    // system gives it the suggested rectangle, as Windows does: its fonts follow,
    // the move is reported, then the size is set. Recorded as
    // "user screen PPI normal=L,T,R,B".
    void UserMovesBarToScreen(int pixelsPerInch, const PixelRect& suggested);
    // Runs the test's own code at that point of the message loop, unrecorded.
    void UserDoes(std::function<void()> call);
    // Runs the test's own code at the next pause ("sleep" line), unrecorded, once:
    // what happens while a click types.
    void WhileTyping(std::function<void()> call);

    // The file the bar watches ("" when none) and whether a time it set is
    // pending. A pending time elapses at the next turn of the message loop, before
    // the user's next input, as if the user waited: recorded as "timer-elapsed".
    std::string watchedFile;
    bool timerPending = false;
    // The user writes or removes a file, at that point of the message loop:
    // recorded as "user writes PATH" or "user removes PATH", and reported when
    // the bar watches that file.
    void UserWritesFile(const std::string& path, const std::string& text);
    void UserRemovesFile(const std::string& path);
    // The same at once, for the test's own code (UserDoes, WhileTyping).
    void WriteFile(const std::string& path, const std::string& text);
    void RemoveFile(const std::string& path);
    // The pending time elapses now (nothing when none is pending).
    void ElapseTimer();

    // Hotkeys and presses. Combinations that another program holds: AddHotkey
    // fails for them. The hotkeys the bar has, by tag.
    std::set<std::pair<std::uint8_t, std::uint8_t>> heldHotkeys;
    std::map<int, Hotkey> hotkeys;
    // The user presses the hotkey of that tag ("user hotkey TAG"); nothing happens
    // unless the bar has it.
    void UserPressesHotkey(int tag);
    // Another start asks the bar to press a button ("user press BUTTON"); the
    // answer goes to *answer.
    void AnotherStartPresses(const std::string& button, PressAnswer* answer);
    // What PressRunningBar answers, as another process's running bar would.
    PressOutcome runningBarAnswer = PressOutcome::NoBar;

    // KeyboardService
    void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) override;
    std::uint16_t VirtualKeyOfChar(unsigned char ch) override;
    unsigned char AnsiToOem(unsigned char ch) override;
    std::uint32_t ScanCodeOfOemChar(unsigned char oem) override;
    std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) override;
    bool FindCharacterKey(char32_t character, CharacterKey& key) override;
    void TypeCharacterAsText(char32_t character) override;
    void AwaitHotkeyReleased(const Hotkey& hotkey) override;

    // SystemService
    void Pause(std::uint32_t milliseconds) override;
    bool OpenClipboard() override;
    void EmptyClipboard() override;
    void CloseClipboard() override;
    bool LaunchCommand(const std::string& commandLine) override;
    void BeepExclamation() override;

    // WindowService
    void EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) override;
    bool IsWindow(WindowHandle window) override;
    int TitleLength(WindowHandle window) override;
    std::string Title(WindowHandle window, int maxLength) override;
    void Activate(WindowHandle window) override;
    bool ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) override;
    WindowHandle FindWindow(const std::string& windowClass, const EncodedText& title) override;
    void RequestClose(WindowHandle window) override;
    std::vector<LeadByteRange> LeadByteRanges() override;

    // FileService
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

    // DialogService
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowException(const std::string& caption, const std::string& text) override;

    // BarWindowService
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
    bool WatchFile(const std::string& path) override;
    void StopWatchingFile() override;
    void StartTimer(std::uint32_t milliseconds) override;
    void CancelTimer() override;
    void ShowTaskbarEntry() override;
    bool AddHotkey(int tag, const Hotkey& hotkey) override;
    void RemoveHotkey(int tag) override;
    PressOutcome PressRunningBar(const EncodedText& title, const std::string& button) override;

private:
    const RecordedWindow* FindRecorded(WindowHandle window) const;
    RecordedWindow* BarWindow();
    void ApplyUserInput(const BarInput& input);
    void ResizeBarTo(const PixelRect& rect);

    BarWindowSink* sink_ = nullptr;  // while the form exists
    bool loopStopped_ = false;
    bool closePosted_ = false;
    bool userClosed_ = false;  // when nothing was left to do
    std::function<void()> whileTyping_;

    std::string trace_;
    std::uint16_t charKeys_[256];
    std::uint32_t oemScanCodes_[256];
    std::uint32_t virtualKeyScanCodes_[256];
};

// The line format of a character typed through the text path: "text U+00E4".
std::string TextLine(char32_t character);

// The line form of a hotkey: its modifier bits and virtual key, "0x06 0x4b".
std::string HotkeyLine(const Hotkey& hotkey);

// The line format of a key event: "down 0x10 0x2a" / "up 0x10 0x2a".
std::string KeyEventLine(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed);

}  // namespace keystrip::recording
