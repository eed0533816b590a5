// The seam between the portable core and the operating system.
//
// The core (app/, ui/, keys/, target/) reaches the platform only through the
// services below. Each backend (win32/, x11/, recording/) implements them with
// the effect the core relies on and nothing more: behaviour lives in the core.
// Text is a byte string in the platform's 8-bit code page unless it says UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "text/encoded_text.h"

namespace keystrip {

// The window class of the bar's main form: backends register the form under it,
// and a second start looks for a running bar by it.
inline constexpr char kMainFormClassName[] = "TKeystripMainForm";

// A key and its value, to write into a private profile.
struct ProfileValue {
    std::string key, value;
};

// An opaque top-level window handle; 0 means none.
using WindowHandle = std::uintptr_t;

// Bits of a shift state: the modifier keys held around a key to type a character.
constexpr std::uint8_t kShiftStateShift = 0x01;
constexpr std::uint8_t kShiftStateControl = 0x02;
constexpr std::uint8_t kShiftStateAlt = 0x04;     // Control and Alt together are AltGr on Windows
constexpr std::uint8_t kShiftStateLevel3 = 0x08;  // the third-level shift of X layouts

// The Windows virtual keys that a backend tells apart: the modifier keys, and
// Tab, which with Alt held switches windows.
constexpr std::uint8_t kVirtualKeyTab = 0x09;
constexpr std::uint8_t kVirtualKeyShift = 0x10;
constexpr std::uint8_t kVirtualKeyControl = 0x11;
constexpr std::uint8_t kVirtualKeyAlt = 0x12;
constexpr std::uint8_t kVirtualKeyLeftAlt = 0xa4;
// The virtual key held for kShiftStateLevel3: right Alt, the AltGr key.
constexpr std::uint8_t kVirtualKeyLevel3 = 0xa5;

// The key that types a character, and the modifiers it needs.
struct CharacterKey {
    std::uint8_t virtualKey = 0;
    std::uint8_t scanCode = 0;
    std::uint8_t shiftState = 0;  // kShiftState* bits
};

// A key combination that acts as a click on a button (its Hotkey key): the
// modifier keys held (kHotkey* bits) and the key, as a Windows virtual-key code.
constexpr std::uint8_t kHotkeyShift = 0x01;
constexpr std::uint8_t kHotkeyControl = 0x02;
constexpr std::uint8_t kHotkeyAlt = 0x04;
constexpr std::uint8_t kHotkeySuper = 0x08;  // the Windows key

struct Hotkey {
    std::uint8_t modifiers = 0;
    std::uint8_t virtualKey = 0;
    // The code page character whose key it is, when the value gives a character;
    // 0 for a named key. A layout whose key for it has no virtual-key code of its
    // own finds the key by the character.
    unsigned char character = 0;
};

// Keyboard events and key lookup.
class KeyboardService {
public:
    virtual ~KeyboardService() = default;
    // Puts one key event into the input stream for the focused window, in call order.
    virtual void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) = 0;
    // The key of an ANSI character on the active layout: low byte virtual-key code,
    // high byte shift state; 0xffff when the layout has no key for it.
    virtual std::uint16_t VirtualKeyOfChar(unsigned char ch) = 0;
    // The character's form in the OEM code page.
    virtual unsigned char AnsiToOem(unsigned char ch) = 0;
    // Scan code of an OEM character in the low word, shift state in the high word;
    // 0xffffffff when the character is not on the keyboard.
    virtual std::uint32_t ScanCodeOfOemChar(unsigned char oem) = 0;
    // Scan code of a virtual key; 0 when the layout has no such key.
    virtual std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) = 0;

    // Typing text as written (TypeAsWritten=1).
    // The key that types the Unicode character on the active layout, with the
    // modifiers it needs held around it. False when the layout has no key for it,
    // or only a dead key, which would wait to combine with the next character.
    virtual bool FindCharacterKey(char32_t character, CharacterKey& key) = 0;
    // Types the character through the platform's own text path, for one that the
    // layout lacks: the focused window receives exactly that character, whatever
    // the layout. Nothing stays pressed afterwards.
    virtual void TypeCharacterAsText(char32_t character) = 0;

    // A click's typing: the core calls ClickBegins before the click looks up its
    // destination and ClickEnded once its typing is over, also when it ends with an
    // error. A keyboard that keeps something for the length of a click (key events
    // held back, keycodes bound for it) starts and ends it here; one that keeps
    // nothing does nothing.
    virtual void ClickBegins() {}
    virtual void ClickEnded() {}
    // Inside the click of a hotkey, before anything is typed: waits, bounded,
    // until the keys of the combination are up, and makes sure that no modifier
    // key (Shift, Control, Alt, the Windows key) the user still holds then
    // combines with the keys typed.
    virtual void AwaitHotkeyReleased(const Hotkey& hotkey) { (void)hotkey; }
};

// Pauses, clipboard, launch and sound.
class SystemService {
public:
    virtual ~SystemService() = default;
    // Blocks the calling thread that many milliseconds; 0 may return at once (Windows yields).
    virtual void Pause(std::uint32_t milliseconds) = 0;
    // Opens the clipboard with no owner; false when another program holds it.
    virtual bool OpenClipboard() = 0;
    virtual void EmptyClipboard() = 0;
    virtual void CloseClipboard() = 0;
    // Starts a command line, shown normally, without waiting; false when nothing was started.
    virtual bool LaunchCommand(const std::string& commandLine) = 0;
    // The exclamation sound.
    virtual void BeepExclamation() = 0;
};

// A lead-byte range of a double-byte code page, both ends included.
struct LeadByteRange {
    unsigned char first;
    unsigned char last;
};

// Top-level windows.
class WindowService {
public:
    virtual ~WindowService() = default;
    // Calls visit for every top-level window, front to back in the Z order,
    // until visit returns false.
    virtual void EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) = 0;
    virtual bool IsWindow(WindowHandle window) = 0;
    // Length of the window's title in bytes; 0 when it has none.
    virtual int TitleLength(WindowHandle window) = 0;
    // The title, at most maxLength bytes.
    virtual std::string Title(WindowHandle window, int maxLength) = 0;
    // Brings the window to the foreground; the outcome is not reported.
    virtual void Activate(WindowHandle window) = 0;
    // A running bar of that window class and title is brought forward; an empty
    // title matches any. False, with nothing done, when there is none.
    virtual bool ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) = 0;
    // The top-level window of that class and exact title, compared as characters; 0 if none.
    virtual WindowHandle FindWindow(const std::string& windowClass, const EncodedText& title) = 0;
    // Asks the window to close as its user would, and returns once it has handled the request.
    virtual void RequestClose(WindowHandle window) = 0;
    // Lead-byte ranges of the code page that titles are written in; empty for a single-byte one.
    virtual std::vector<LeadByteRange> LeadByteRanges() = 0;
};

// How a platform spells paths.
enum class PathStyle {
    Windows,  // "\" and ":" separate, ".\" is the current directory, "C:\" or "\" is explicit
    Posix,    // "/" separates, "./" is the current directory, "/" is explicit
};

// Files and the private profile.
class FileService {
public:
    virtual ~FileService() = default;
    virtual PathStyle Style() = 0;
    // Full path of the running program file.
    virtual std::string ProgramPath() = 0;
    // The third place searched for a configuration: the Windows directory, or the
    // user's configuration folder where there is none. Without a trailing separator;
    // "" when there is no such place (no home folder), and the search skips it.
    virtual std::string SystemConfigDirectory() = 0;
    // True when an entry of that name exists and is not a directory.
    virtual bool FileExists(const std::string& path) = 0;
    // The value of section/key in the file, or defaultValue. The core cuts values
    // to their limit, so a backend need not deliver more than 1023 bytes.
    virtual std::string ReadProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue, const std::string& path) = 0;
    // The value of section/key as the file writes it: UTF-8 when the file is UTF-16
    // with a byte order mark or wholly well-formed UTF-8, the 8-bit code page otherwise.
    // defaultValue is plain ASCII, valid in either encoding. The caller cuts the value.
    virtual EncodedText ReadProfileStringAsWritten(const std::string& section, const std::string& key,
                                                   const std::string& defaultValue,
                                                   const std::string& path) = 0;
    // Writes keys of one section, in order, as one change of the file where the
    // platform can; false when the file could not be written (the writes before
    // the failing one may have been made where the platform writes key by key).
    virtual bool WriteProfileStrings(const std::string& section, const std::vector<ProfileValue>& values,
                                     const std::string& path) = 0;
};

// Message boxes and the exception display, which start-up needs before a bar exists.
class DialogService {
public:
    virtual ~DialogService() = default;
    // A modal box with one OK button and no icon; returns when dismissed.
    virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;
    // A modal box with one OK button and an error icon: the exception display.
    // Shows the text as given; the core has made it.
    virtual void ShowException(const std::string& caption, const std::string& text) = 0;
};

// The bar window: the main form, its buttons, its placement and the screen.

// A point or an extent in pixels.
struct PixelPoint {
    int x = 0;
    int y = 0;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// A rectangle in screen pixels; right and bottom lie just outside it.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The window positions that window systems hold: 16-bit signed coordinates (the
// INT16 fields of X, the 16-bit coordinates of Windows' messages). A window
// with an edge outside this range cannot exist.
inline constexpr int kSmallestWindowCoordinate = -32768;
inline constexpr int kLargestWindowCoordinate = 32767;

// The resolution that the bar's own sizes (ButtonSize, the designed form) are
// given in; on a screen of more pixels per inch they grow in proportion.
inline constexpr int kDesignPixelsPerInch = 96;

// The main form as designed, before any placement is restored: its outer
// rectangle in screen pixels, frame and caption included (164 by 235 at 120,159).
inline constexpr PixelRect kDesignedFormRect{120, 159, 120 + 164, 159 + 235};

// Show commands of a placement record (the Win32 values).
constexpr std::int32_t kShowHidden = 0;
constexpr std::int32_t kShowNormal = 1;
constexpr std::int32_t kShowMinimized = 2;

// The window placement record: where the bar lies when normal, minimised and
// maximised. A platform without such a record maps normalRect to the window's
// outer position and size and keeps the other fields as last set.
struct WindowPlacement {
    std::int32_t flags = 0;
    std::int32_t showCommand = kShowNormal;
    PixelPoint minPosition;
    PixelPoint maxPosition;
    PixelRect normalRect;
};

// Colours of caption fonts: Blue * 65536 + Green * 256 + Red, or kSystemColorBit
// plus the index of one of the system's colours in the low byte.
inline constexpr std::uint32_t kSystemColorBit = 0x80000000u;
inline constexpr std::uint32_t kSystemColorIndexMask = 0xffu;
inline constexpr std::uint32_t kWindowTextColor = kSystemColorBit | 8u;  // clWindowText
inline constexpr std::uint32_t kNoColor = 0x1fffffffu;                   // clNone

// A caption font as a plain record.
struct BarFont {
    std::string name = "MS Sans Serif";  // face name, at most 31 bytes
    int size = 8;                        // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int pitch = 0;  // 0 default, 1 variable, 2 fixed
    std::uint32_t color = kWindowTextColor;
};

// What the running bar answers another start that asks it to press a button.
enum class PressAnswer {
    Pressed,       // the button's click has been typed
    NoSuchButton,  // the bar has no button of that number or caption
};

// What asking the running bar of a title to press a button came to.
enum class PressOutcome {
    Pressed,
    NoSuchButton,
    NoBar,     // no bar of that title runs
    NoAnswer,  // the bar ended before it answered, or did not answer in time
};

// What happens to the bar's form, reported by the backend as it happens. The
// core orders the form's life around these reports (its creation, showing,
// closing and destruction, and the guard that shows an exception); none of them
// throws into the backend.
class BarWindowSink {
public:
    virtual ~BarWindowSink() = default;
    // The form was asked to close: by its user, by another program (a close
    // request, as WindowService::RequestClose makes one), or by PostClose.
    virtual void CloseRequested() = 0;
    // The form's outer size was set or changed, whenever that happens: also while
    // CreateForm runs, where the window system sets the size and says so (Windows does).
    virtual void Resized() = 0;
    // The user clicked the button added with that tag.
    virtual void ButtonClicked(int tag) = 0;
    // The form now lies on a screen of other pixels per inch (FormPixelsPerInch):
    // its fonts already draw at the new value, and the window system sets the
    // size that goes with it after this report.
    virtual void PixelsPerInchChanged() {}
    // The file that WatchFile watches may have changed: written, replaced, removed
    // or made again. Reported from the message loop, possibly several times for
    // one change, and for changes of other files in its folder.
    virtual void WatchedFileChanged() {}
    // The time that StartTimer set has passed; reported once, from the message loop.
    virtual void TimerElapsed() {}
    // The combination added with AddHotkey under that tag was pressed.
    virtual void HotkeyPressed(int tag) { (void)tag; }
    // Another start of the bar (PressRunningBar) asks for a button, by number or
    // caption, to be pressed; returns once its click has been typed.
    virtual PressAnswer PressRequested(const std::string& button) {
        (void)button;
        return PressAnswer::NoSuchButton;
    }
};

// The bar's main form: the primitives of its life, which the core calls in
// order, and the operations on the form while it exists.
class BarWindowService {
public:
    virtual ~BarWindowService() = default;

    // The application's title (as on its taskbar entry); also before the form exists.
    virtual void SetApplicationTitle(const EncodedText& title) = 0;

    // Creates the form, hidden: a tool window with a sizing frame, window class
    // kMainFormClassName, caption "Keystrip", at kDesignedFormRect. The backend
    // reports to sink from now until DestroyForm. False, with nothing created,
    // when the window system cannot make it (no display).
    virtual bool CreateForm(BarWindowSink& sink) = 0;
    // Shows the form, and the application's taskbar entry unless it was hidden.
    virtual void ShowForm() = 0;
    // Processes the window system's messages, reporting what happens to the form,
    // until StopMessageLoop is called from inside a report.
    virtual void RunMessageLoop() = 0;
    virtual void StopMessageLoop() = 0;
    // Asks the form to close: CloseRequested is reported once the current report
    // has returned, when the message loop runs.
    virtual void PostClose() = 0;
    // Destroys the form and its buttons; nothing is reported afterwards.
    virtual void DestroyForm() = 0;

    // The form while it exists.

    // The form's caption.
    virtual void SetCaption(const EncodedText& caption) = 0;
    // Buttons show their hints as tooltips only when on.
    virtual void SetShowHints(bool on) = 0;
    // The form stays above all other windows, or is an ordinary window.
    virtual void SetStayOnTop(bool on) = 0;
    // The application has no taskbar entry from now on.
    virtual void HideTaskbarEntry() = 0;

    // A flat push button on the form at 0,0, shown, with that caption drawn in
    // that font and that hint; a click on it is reported as ButtonClicked(tag).
    // Tags are unique.
    virtual void AddButton(int tag, const std::string& caption, const BarFont& font,
                           const std::string& hint) = 0;
    // Position (client coordinates of the form) and size of a button.
    virtual void SetButtonBounds(int tag, int left, int top, int width, int height) = 0;
    virtual void RemoveButton(int tag) = 0;
    // The encoding of the captions and hints given to AddButton and MeasureCaption
    // from now on; the 8-bit code page until set.
    virtual void SetButtonTextEncoding(TextEncoding encoding) = 0;
    // Width and height of the caption drawn in that font, as a button draws it;
    // 0 by 0 when it cannot be measured.
    virtual PixelSize MeasureCaption(const std::string& caption, const BarFont& font) = 0;

    // The form's outer width, frame and caption included.
    virtual int OuterWidth() = 0;
    virtual WindowPlacement GetPlacement() = 0;
    // Moves and sizes the form to normalRect (reported when the size changes),
    // within the positions and sizes the window system holds; shows it in
    // showCommand's state unless that is kShowHidden.
    virtual void SetPlacement(const WindowPlacement& placement) = 0;
    virtual bool IsVisible() = 0;
    // The whole application is minimised.
    virtual bool IsApplicationMinimized() = 0;
    // Redraws the form at once.
    virtual void Repaint() = 0;

    virtual PixelSize ScreenSize() = 0;
    // The rectangle of every screen (monitor), in screen pixels.
    virtual std::vector<PixelRect> ScreenRects() = 0;
    // Width and height of a sizing frame.
    virtual PixelSize SizingFrame() = 0;
    // The smallest outer size the window system lets the form have: its frame
    // around the least client area.
    virtual PixelSize MinimumFormSize() = 0;
    // The screen's logical pixels per inch.
    virtual int PixelsPerInch() = 0;
    // The pixels per inch of the screen the form lies on (before the form exists,
    // of the one it is created on): fonts draw at it, and the core scales the
    // bar's sizes to it. kDesignPixelsPerInch where the window system scales nothing.
    virtual int FormPixelsPerInch() { return kDesignPixelsPerInch; }

    // Around a click's typing, as the keyboard's pair (the bar's ClickBegins comes
    // first, its ClickEnded last): a bar that the window system would give the
    // keyboard at a further click on it takes none meanwhile, so that the keys
    // typed stay where they go. Nothing where clicks do not move the keyboard.
    virtual void ClickBegins() {}
    virtual void ClickEnded() {}
    // False for a bar that a click never gives the keyboard (a layer surface):
    // the click types where the keyboard is, with nothing to hand back.
    virtual bool ClickTakesKeyboard() { return true; }

    // Following the configuration file (Reload=1), while the form exists.
    // Watches the file at path through its folder, so that a write, a replacement
    // by rename, a removal and a new file of that name are all seen, and reports
    // WatchedFileChanged from the message loop; replaces an earlier watch. False,
    // with nothing watched, when the platform cannot watch it.
    virtual bool WatchFile(const std::string& /*path*/) { return false; }
    virtual void StopWatchingFile() {}
    // Reports TimerElapsed once, from the message loop, after that many
    // milliseconds; replaces a pending time. CancelTimer drops a pending one.
    virtual void StartTimer(std::uint32_t /*milliseconds*/) {}
    virtual void CancelTimer() {}
    // The application has a taskbar entry again (HideTaskbarEntry took it away).
    virtual void ShowTaskbarEntry() {}
    // Around the typing of a click that came without the pointer (a hotkey, a
    // press from another start): the bar has not taken the keyboard and takes
    // none meanwhile, also at a click on it.
    virtual void ClickWithoutPointerBegins() {}
    virtual void ClickWithoutPointerEnded() {}

    // Hotkeys. The combination is reported as HotkeyPressed(tag) whichever window
    // has the keyboard, without repeats while it is held, until RemoveHotkey or
    // DestroyForm; it never gives the bar the keyboard. False, with nothing
    // added, when it cannot be had: another program holds it, or the keyboard
    // has no such key.
    virtual bool AddHotkey(int tag, const Hotkey& hotkey) {
        (void)tag;
        (void)hotkey;
        return false;
    }
    virtual void RemoveHotkey(int tag) { (void)tag; }

    // The bar's channel to other starts. From another process, before any form
    // exists: asks the running bar whose window has that title (exactly) to press
    // the button named (a number or a caption, as given), and returns once it has
    // answered (it reports PressRequested and answers with its result) or, bounded,
    // when it cannot. A backend without a way to reach another bar answers NoBar.
    virtual PressOutcome PressRunningBar(const EncodedText& title, const std::string& button) {
        (void)title;
        (void)button;
        return PressOutcome::NoBar;
    }
};

// Every service the core uses.
struct Platform {
    KeyboardService* keyboard = nullptr;
    SystemService* system = nullptr;
    WindowService* windows = nullptr;
    FileService* files = nullptr;
    DialogService* dialogs = nullptr;
    BarWindowService* bar = nullptr;
};

// The process-wide platform. A backend installs it before the core runs.
void InstallPlatform(const Platform& platform);
const Platform& ThePlatform();

}  // namespace keystrip
