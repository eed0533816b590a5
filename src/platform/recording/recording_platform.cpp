/*
 * Serves the keyboard, system, window, file and dialog calls of the recording platform from plain
 * data a test sets up. Calls with an effect append one line to trace_ through Record, while
 * lookups read the three key tables, which the constructor fills once from the reference layout,
 * or read the windows, files and directories members. Window searches walk windows front to back,
 * so the first matching entry wins. Profile calls read and rewrite the text held in files through
 * the profile helpers, and RequestClose can reach the bar's sink while the form exists.
 */
#include "platform/recording/recording_platform.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/profile/profile_text.h"
#include "platform/recording/reference_layout.h"
#include "text/cp1252.h"

namespace keystrip::recording {
namespace {

std::string Hex2(unsigned value) {
    char text[8];
    // Masks to the low byte so the result always has exactly two hex digits and fits the buffer:
    // 0x1ff gives "0xff".
    std::snprintf(text, sizeof text, "0x%02x", value & 0xffu);
    return text;
}

bool OnlyBlanks(const std::string& text) {
    // An empty string counts as only blanks, so LaunchCommand with an empty line fails.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The window's title as the code-page calls give it.
std::string CodePageTitle(const RecordedWindow& w) { return CodePage1252Of({w.title, w.titleEncoding}); }

// Titles compare as characters, as the window system holds them.
bool HasTitle(const RecordedWindow& w, const EncodedText& title) {
    // The same encoding compares bytes directly; otherwise both sides go through UTF-8, so a
    // code-page title can match the same characters written in UTF-8.
    if (w.titleEncoding == title.encoding) return w.title == title.text;
    return Utf8Of({w.title, w.titleEncoding}) == Utf8Of(title);
}

}  // namespace

std::string TextLine(char32_t character) {
    char line[16];
    // %04X pads to at least four digits, and a character above U+FFFF prints more, e.g. "text
    // U+1F600", still inside the buffer.
    std::snprintf(line, sizeof line, "text U+%04X", static_cast<unsigned>(character));
    return line;
}

std::string KeyEventLine(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) {
    return std::string(pressed ? "down " : "up ") + Hex2(virtualKey) + " " + Hex2(scanCode);
}

RecordingPlatform::RecordingPlatform() {
    // 0xffff marks a byte without a key, which FindCharacterKey tests for; unknown OEM characters
    // keep scan code 0xffffffff and unknown virtual keys keep 0.
    std::fill(std::begin(charKeys_), std::end(charKeys_), std::uint16_t{0xffff});
    std::fill(std::begin(oemScanCodes_), std::end(oemScanCodes_), 0xffffffffu);
    std::fill(std::begin(virtualKeyScanCodes_), std::end(virtualKeyScanCodes_), 0u);
    for (std::size_t i = 0; i < kLayoutCharRowCount; ++i) {
        charKeys_[kLayoutCharRows[i].ch] = kLayoutCharRows[i].virtualKeyOfChar;
        oemScanCodes_[kLayoutCharRows[i].ch] = kLayoutCharRows[i].scanCodeOfOemChar;
    }
    // Virtual keys are masked to a byte so every row lands inside the 256-entry table; a later row
    // for the same key overwrites an earlier one.
    for (std::size_t i = 0; i < kLayoutVirtualKeyRowCount; ++i)
        virtualKeyScanCodes_[kLayoutVirtualKeyRows[i].virtualKey & 0xffu] = kLayoutVirtualKeyRows[i].scanCode;
}

Platform RecordingPlatform::Services() { return Platform{this, this, this, this, this, this}; }

// Every line ends in a newline, including the test's own markers.
void RecordingPlatform::Record(const std::string& line) { trace_ += line + "\n"; }

void RecordingPlatform::UseCodePage932() { leadByteRanges = {{0x81, 0x9f}, {0xe0, 0xfc}}; }

// KeyboardService

void RecordingPlatform::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) {
    Record(KeyEventLine(virtualKey, scanCode, pressed));
}

// The entry holds the virtual key in its low byte and the shift state in its high byte, or 0xffff
// when the layout has no key for the byte.
std::uint16_t RecordingPlatform::VirtualKeyOfChar(unsigned char ch) { return charKeys_[ch]; }

// The reference layout gives OemKeyScan of each ANSI character's OEM form directly,
// so the OEM form is modelled as the character itself (code page 1252 and 437
// agree below 0x80, and no character from 0x80 up has a key).
unsigned char RecordingPlatform::AnsiToOem(unsigned char ch) { return ch; }

std::uint32_t RecordingPlatform::ScanCodeOfOemChar(unsigned char oem) { return oemScanCodes_[oem]; }

std::uint32_t RecordingPlatform::ScanCodeOfVirtualKey(std::uint32_t virtualKey) {
    // Values from 256 up have no entry and give 0, the same answer as a virtual key the layout
    // lacks.
    return virtualKey < 256 ? virtualKeyScanCodes_[virtualKey] : 0;
}

// The reference layout types a character of code page 1252 with the key that
// VkKeyScanA gives for its byte; its shift state bits mean what the seam's do.
bool RecordingPlatform::FindCharacterKey(char32_t character, CharacterKey& key) {
    unsigned char byte = 0;
    // A character outside code page 1252, or one whose byte has no key, gives false and leaves key
    // untouched.
    if (!cp1252::ByteOf(character, byte) || charKeys_[byte] == 0xffff) return false;
    key.virtualKey = static_cast<std::uint8_t>(charKeys_[byte] & 0xff);
    // The scan code comes from the virtual-key table, not from the OEM table, cut to a byte.
    key.scanCode = static_cast<std::uint8_t>(virtualKeyScanCodes_[key.virtualKey]);
    // For example, entry 0x0141 gives virtual key 0x41 and shift state 0x01.
    key.shiftState = static_cast<std::uint8_t>(charKeys_[byte] >> 8);
    return true;
}

void RecordingPlatform::TypeCharacterAsText(char32_t character) { Record(TextLine(character)); }

// SystemService

void RecordingPlatform::Pause(std::uint32_t milliseconds) {
    Record("sleep " + std::to_string(milliseconds));
    // Moving the call out and nulling the member before running it keeps it to one run; a
    // WhileTyping set inside the call survives for the next pause.
    if (std::function<void()> call = std::move(whileTyping_)) {
        whileTyping_ = nullptr;
        call();
    }
}

bool RecordingPlatform::OpenClipboard() {
    // A busy clipboard fails without recording a line, so the trace shows no clipboard-open for
    // that attempt.
    if (clipboardBusy) return false;
    Record("clipboard-open");
    return true;
}

void RecordingPlatform::EmptyClipboard() { Record("clipboard-empty"); }

void RecordingPlatform::CloseClipboard() { Record("clipboard-close"); }

bool RecordingPlatform::LaunchCommand(const std::string& commandLine) {
    Record("run " + commandLine);
    // The command is recorded even when it fails; only an empty line or one of spaces and tabs
    // fails.
    return !OnlyBlanks(commandLine);
}

void RecordingPlatform::BeepExclamation() { Record("beep 0x30"); }

// WindowService

const RecordedWindow* RecordingPlatform::FindRecorded(WindowHandle window) const {
    for (const RecordedWindow& w : windows)
        if (w.handle == window) return &w;
    return nullptr;
}

void RecordingPlatform::EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) {
    // A copy, so that a visit may change the list as a real window system allows.
    std::vector<WindowHandle> handles;
    for (const RecordedWindow& w : windows) handles.push_back(w.handle);
    // Stops as soon as visit returns false; a handle removed by an earlier visit is still passed
    // on.
    for (WindowHandle h : handles)
        if (!visit(h)) return;
}

bool RecordingPlatform::IsWindow(WindowHandle window) {
    // Handle 0 never names a window, even if a test entry carries it.
    return window != 0 && FindRecorded(window) != nullptr;
}

int RecordingPlatform::TitleLength(WindowHandle window) {
    const RecordedWindow* w = FindRecorded(window);
    // The length counts bytes of the code-page form, which for a UTF-8 title can differ from
    // title.size(); an unknown handle gives 0.
    return w ? static_cast<int>(CodePageTitle(*w).size()) : 0;
}

std::string RecordingPlatform::Title(WindowHandle window, int maxLength) {
    const RecordedWindow* w = FindRecorded(window);
    if (!w || maxLength <= 0) return {};
    // Cuts to maxLength bytes first, then at the first NUL: "ab\0cd" with maxLength 10 gives "ab";
    // zero or negative maxLength gives an empty string.
    std::string title = CodePageTitle(*w).substr(0, static_cast<std::size_t>(maxLength));
    return title.substr(0, title.find('\0'));
}

void RecordingPlatform::Activate(WindowHandle window) { Record("activate " + std::to_string(window)); }

bool RecordingPlatform::ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) {
    for (const RecordedWindow& w : windows) {
        // An empty title matches any window of the class; only the first match in windows is
        // brought forward.
        if (w.windowClass == windowClass && (title.text.empty() || HasTitle(w, title))) {
            Record("bring-forward " + std::to_string(w.handle));
            return true;
        }
    }
    return false;
}

WindowHandle RecordingPlatform::FindWindow(const std::string& windowClass, const EncodedText& title) {
    for (const RecordedWindow& w : windows)
        if (w.windowClass == windowClass && HasTitle(w, title)) return w.handle;
    return 0;
}

void RecordingPlatform::RequestClose(WindowHandle window) {
    Record("close " + std::to_string(window));
    // The running bar handles the request before it returns, as a user's close.
    if (window == kRecordedBarHandle && sink_) {
        sink_->CloseRequested();
        return;
    }
    // Removes every entry with that handle, not just the first.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [window](const RecordedWindow& w) { return w.handle == window; }),
                  windows.end());
}

// Returns a copy, so a caller cannot change the test's setup through it.
std::vector<LeadByteRange> RecordingPlatform::LeadByteRanges() { return leadByteRanges; }

// FileService

PathStyle RecordingPlatform::Style() { return pathStyle; }

std::string RecordingPlatform::ProgramPath() { return programPath; }

std::string RecordingPlatform::SystemConfigDirectory() { return systemConfigDirectory; }

bool RecordingPlatform::FileExists(const std::string& path) {
    // A path listed in directories is not a file, even when files also holds it.
    return files.count(path) != 0 && directories.count(path) == 0;
}

std::string RecordingPlatform::ReadProfileString(const std::string& section, const std::string& key,
                                                 const std::string& defaultValue, const std::string& path) {
    auto file = files.find(path);
    std::string value = defaultValue;
    if (file != files.end()) {
        // A missing file and a missing key both leave defaultValue.
        if (auto found = profile::FindValue(file->second, section, key)) value = *found;
    }
    return value;
}

EncodedText RecordingPlatform::ReadProfileStringAsWritten(const std::string& section, const std::string& key,
                                                          const std::string& defaultValue,
                                                          const std::string& path) {
    EncodedText value{defaultValue, TextEncoding::CodePage};
    auto file = files.find(path);
    if (file == files.end()) return value;
    std::string_view text = file->second;
    // Any valid UTF-8 text, plain ASCII included, marks the value as UTF-8, even when the default
    // is returned; the byte-order mark is dropped before the search.
    if (cp1252::IsValidUtf8(text)) {
        value.encoding = TextEncoding::Utf8;
        if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
    }
    if (auto found = profile::FindValue(text, section, key)) value.text = *found;
    return value;
}

bool RecordingPlatform::WriteProfileStrings(const std::string& section,
                                            const std::vector<ProfileValue>& values,
                                            const std::string& path) {
    // A read-only or directory path records write-failed and leaves files untouched; otherwise
    // files[path] creates a missing file.
    if (readOnlyFiles.count(path) != 0 || directories.count(path) != 0) {
        Record("write-failed " + path);
        return false;
    }
    // One change of the file, recorded value by value.
    std::string& file = files[path];
    for (const ProfileValue& v : values) {
        // Each value rewrites the whole text in turn, so later keys see earlier ones; an empty
        // values list still creates an empty file but records no line.
        file = profile::WithValue(file, section, v.key, v.value);
        Record("write " + path + " [" + section + "] " + v.key + "=" + v.value);
    }
    return true;
}

// DialogService

void RecordingPlatform::ShowMessageBox(const std::string& caption, const std::string& text) {
    Record("message-box " + caption + ": " + text);
}

void RecordingPlatform::ShowException(const std::string& caption, const std::string& text) {
    Record("exception " + caption + ": " + text);
}

}  // namespace keystrip::recording
