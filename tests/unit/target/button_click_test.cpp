/*
 * Drives ButtonClick through the recording platform and compares its trace with what the key
 * driver produces for the expected sequence. A click takes the record at its tag and finds the
 * destination window by pattern, or uses Alt+Tab when the destination is empty. It then activates
 * that window and passes ComposeSequence's text to the driver. Buttons, ButtonCount, the modes and
 * the latched modifiers are globals shared with the code under test, so the fixture resets them
 * and installs its platform around every test.
 */
#include "target/button_click.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "keys/push_keys.h"
#include "platform/recording/recording_platform.h"
#include "target/button_records.h"
#include "target/button_sequence.h"
#include "target/destination_window.h"
#include "window_service_relay.h"

namespace keystrip {
namespace {

// Every global a click reads is cleared here, so buttons, modes, latched Shift/Ctrl/Alt or
// code-page lead bytes remembered by one test cannot leak into the next.
void ResetState() {
    Buttons.clear();
    ButtonCount = 0;
    CutAndPasteMode = false;
    TypeAsWritten = false;
    KeyDelay = 0;
    ShiftLatched = CtrlLatched = AltLatched = 0;
    ForgetCodePageLeadBytes();
}

// What the driver does with a sequence handed to it directly, on a platform of its own.
std::string TraceOfPushKeys(const std::string& sequence) {
    // A separate platform keeps these records out of the fixture's trace. The saved platform is
    // put back afterwards, so this may be called in the middle of a test. Expected traces thus
    // follow the driver itself, and only the composition and the activation are under test.
    recording::RecordingPlatform own;
    const Platform before = ThePlatform();
    InstallPlatform(own.Services());
    PushKeys(sequence.c_str());
    InstallPlatform(before);
    return own.Trace();
}

class ButtonClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetState();
        InstallPlatform(platform.Services());
        // Window 1 has the bar's class and title, and window 5 is the only title that the "Editor"
        // patterns match.
        platform.windows = {{1, "Keystrip", "TKeystripMainForm"}, {5, "Untitled - Editor", "Editor"}};
    }
    void TearDown() override {
        // An empty Platform is installed before the fixture's recording platform is destroyed.
        InstallPlatform(Platform{});
        ResetState();
    }

    // ButtonCount is set together with Buttons, so the count always matches the records.
    void SetButtons(std::vector<TKeystripButton> buttons) {
        Buttons = std::move(buttons);
        ButtonCount = static_cast<int>(Buttons.size());
    }

    recording::RecordingPlatform platform;
};

// The destination is a pattern over window titles: "Editor$" finds window 5 and "^Keystrip$" finds
// the bar. No match, or a pattern that does not compile, types nothing, not even the Alt+Tab. An
// empty insert text without cut and paste only activates.
TEST_F(ButtonClickTest, ComposesTheSequenceOfTheActionTable) {
    const struct {
        const char* destination;
        bool cutAndPaste;
        const char* insertText;
        std::string expectedTrace;  // the activation, then what the driver types
    } cases[] = {
        {"", false, "ab", TraceOfPushKeys("%{TAB}ab")},
        {"", true, "ab", TraceOfPushKeys("%{TAB}{EMPTYCLIP}^xab^v")},
        {"Editor$", false, "ab", "activate 5\n" + TraceOfPushKeys("ab")},
        {"Editor$", true, "ab", "activate 5\n" + TraceOfPushKeys("{EMPTYCLIP}^xab^v")},
        {"Editor$", false, "", "activate 5\n"},
        {"Editor$", true, "", "activate 5\n" + TraceOfPushKeys("{EMPTYCLIP}^x^v")},
        {"", false, "", TraceOfPushKeys("%{TAB}")},
        {"Calculator", false, "ab", ""},
        {"Calculator", true, "ab", ""},
        {"*Editor", false, "ab", ""},  // a pattern that does not compile finds no window
        {"^Keystrip$", false, "x", "activate 1\n" + TraceOfPushKeys("x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("destination [") + c.destination + "] cut and paste " +
                     (c.cutAndPaste ? "on" : "off") + " insert text [" + c.insertText + "]");
        SetButtons({{c.insertText, c.destination}});
        CutAndPasteMode = c.cutAndPaste;
        platform.ClearTrace();
        ButtonClick(0);
        EXPECT_EQ(platform.Trace(), c.expectedTrace);
    }
}

TEST_F(ButtonClickTest, TypingAsWrittenTypesTheInsertTextInItsEncodingAndKeepsTheComposition) {
    TypeAsWritten = true;
    CutAndPasteMode = true;
    SetButtons({{"\xc5\x82@", "", TextEncoding::Utf8}, {"\xe4", "Editor$", TextEncoding::CodePage}});
    ButtonClick(0);
    const std::string shift = "down 0x10 0x2a\n", unshift = "up 0x10 0x2a\n";
    // The first record's leading character is missing from the reference layout and goes out as a
    // text event, while "@" is typed as Shift plus key 0x32. The second record's code-page byte is
    // also sent as text, and the cut-and-paste wrappers around both are typed as usual.
    EXPECT_EQ(platform.Trace(), TraceOfPushKeys("%{TAB}{EMPTYCLIP}^x") + "sleep 0\ntext U+0142\nsleep 0\n" +
                                    shift + "down 0x32 0x03\nup 0x32 0x03\n" + unshift +
                                    TraceOfPushKeys("^v"));
    platform.ClearTrace();
    ButtonClick(1);
    EXPECT_EQ(platform.Trace(), "activate 5\n" + TraceOfPushKeys("{EMPTYCLIP}^x") + "sleep 0\ntext U+00E4\n" +
                                    TraceOfPushKeys("^v"));
}

TEST_F(ButtonClickTest, TheTagSelectsTheRecord) {
    SetButtons({{"a", ""}, {"b", "Calculator"}, {"c", "Untitled"}});
    ButtonClick(2);
    EXPECT_EQ(platform.Trace(), "activate 5\n" + TraceOfPushKeys("c"));
    platform.ClearTrace();
    ButtonClick(0);
    EXPECT_EQ(platform.Trace(), TraceOfPushKeys("%{TAB}a"));
}

TEST_F(ButtonClickTest, ComposeSequenceIsWhatTheClickTypes) {
    EXPECT_EQ(ComposeSequence({"T", ""}, false), "%{TAB}T");
    EXPECT_EQ(ComposeSequence({"T", ""}, true), "%{TAB}{EMPTYCLIP}^xT^v");
    EXPECT_EQ(ComposeSequence({"T", "x"}, false), "T");
    EXPECT_EQ(ComposeSequence({"T", "x"}, true), "{EMPTYCLIP}^xT^v");
    EXPECT_EQ(ComposeSequence({"", "x"}, false), "");
}

// The wrappers count against the driver's limit of 1023 characters.
TEST_F(ButtonClickTest, LongestInsertTextsThatAreStillTyped) {
    // Worked limits: "%{TAB}" costs 6, so 1023 - 6 = 1017; "{EMPTYCLIP}^x" plus "^v" costs 15,
    // leaving 1008; both together cost 21, leaving 1002. Each length is also tried with one
    // character more.
    const struct {
        const char* destination;
        bool cutAndPaste;
        std::size_t longest;
        const char* activation;
    } cases[] = {
        {"Editor", false, 1023, "activate 5\n"},
        {"", false, 1017, ""},
        {"Editor", true, 1008, "activate 5\n"},
        {"", true, 1002, ""},
    };
    for (const auto& c : cases) {
        for (const std::size_t length : {c.longest, c.longest + 1}) {
            SCOPED_TRACE(std::string("destination [") + c.destination + "] cut and paste " +
                         (c.cutAndPaste ? "on" : "off") + " length " + std::to_string(length));
            SetButtons({{std::string(length, 'a'), c.destination}});
            CutAndPasteMode = c.cutAndPaste;
            platform.ClearTrace();
            // The driver reports an overlong string on stderr, so that stream is captured and
            // compared.
            testing::internal::CaptureStderr();
            ButtonClick(0);
            const std::string errors = testing::internal::GetCapturedStderr();
            const std::string& trace = platform.Trace();
            ASSERT_EQ(trace.substr(0, std::string(c.activation).size()), c.activation);
            const std::string typed = trace.substr(std::string(c.activation).size());
            if (length == c.longest) {
                EXPECT_EQ(errors, "");
                EXPECT_EQ(typed, TraceOfPushKeys(ComposeSequence(Buttons[0], c.cutAndPaste)));
                // Presses of key 0x41 are counted, so a text typed only in part would show up.
                std::size_t keyPresses = 0;
                for (std::size_t at = typed.find("down 0x41 "); at != std::string::npos;
                     at = typed.find("down 0x41 ", at + 1))
                    ++keyPresses;
                EXPECT_EQ(keyPresses, length) << "every character of the insert text is typed";
            } else {
                EXPECT_EQ(errors, "Error in PushKeys(): string too long.\n");
                EXPECT_EQ(typed, "") << "nothing at all is typed, not even the wrappers";
            }
        }
    }
}

// The window is looked up anew on each click: once window 5 closes, nothing is typed, and the next
// click finds the newly listed handle 9.
TEST_F(ButtonClickTest, LooksTheWindowUpOnEveryClick) {
    SetButtons({{"x", "Editor"}});
    ButtonClick(0);
    EXPECT_EQ(platform.Trace(), "activate 5\n" + TraceOfPushKeys("x"));
    platform.RequestClose(5);
    platform.ClearTrace();
    ButtonClick(0);
    EXPECT_EQ(platform.Trace(), "") << "the closed window is not remembered, and no Alt+Tab stands in";
    platform.windows.push_back({9, "Other - Editor", "Editor"});
    ButtonClick(0);
    EXPECT_EQ(platform.Trace(), "activate 9\n" + TraceOfPushKeys("x"));
}

TEST_F(ButtonClickTest, AWindowThatClosesAfterTheLookupDropsTheClick) {
    WindowServiceRelay windows(platform);
    // The relay removes window 5 just after listing it, so the lookup still stores it in
    // FoundWindow, but no activation and no typing follow.
    windows.afterListing = [&] { windows.Vanish(5); };
    Platform services = platform.Services();
    services.windows = &windows;
    InstallPlatform(services);
    SetButtons({{"x", "Editor"}});
    ButtonClick(0);
    EXPECT_EQ(FoundWindow, 5u) << "the lookup found it";
    EXPECT_EQ(platform.Trace(), "");
}

// Relays the key calls to the recording platform and notes in its trace where a
// click begins and ends; a key event can be made to fail, as a lost display would.
class ScopeNotingKeyboard final : public KeyboardService {
public:
    // Every keyboard call is passed to the recording platform except the click notices, which
    // write to notes instead of the trace.
    explicit ScopeNotingKeyboard(recording::RecordingPlatform& platform) : platform_(platform) {}
    bool failKeys = false;
    std::string notes;

    void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) override {
        // Throwing from a key event shows whether the end-of-click notice still runs while the
        // exception leaves ButtonClick.
        if (failKeys) throw std::runtime_error("the display went away");
        platform_.SendKeyEvent(virtualKey, scanCode, pressed);
    }
    std::uint16_t VirtualKeyOfChar(unsigned char ch) override { return platform_.VirtualKeyOfChar(ch); }
    unsigned char AnsiToOem(unsigned char ch) override { return platform_.AnsiToOem(ch); }
    std::uint32_t ScanCodeOfOemChar(unsigned char oem) override { return platform_.ScanCodeOfOemChar(oem); }
    std::uint32_t ScanCodeOfVirtualKey(std::uint32_t key) override {
        return platform_.ScanCodeOfVirtualKey(key);
    }
    bool FindCharacterKey(char32_t character, CharacterKey& key) override {
        return platform_.FindCharacterKey(character, key);
    }
    void TypeCharacterAsText(char32_t character) override { platform_.TypeCharacterAsText(character); }
    // Each notice copies the trace so far, showing exactly what was done before the click began
    // and before it ended.
    void ClickBegins() override { notes += "begins after [" + platform_.Trace() + "]\n"; }
    void ClickEnded() override { notes += "ends after [" + platform_.Trace() + "]\n"; }

private:
    recording::RecordingPlatform& platform_;
};

TEST_F(ButtonClickTest, TheClickBeginsBeforeTheLookupAndEndsAfterTheTypingAlsoWhenItFails) {
    ScopeNotingKeyboard keyboard(platform);
    Platform services = platform.Services();
    services.keyboard = &keyboard;
    InstallPlatform(services);
    SetButtons({{"ab", "Editor$"}, {"ab", "Calculator"}});

    ButtonClick(0);
    EXPECT_EQ(keyboard.notes, "begins after []\nends after [activate 5\n" + TraceOfPushKeys("ab") + "]\n");

    // No window matches: the click still begins and ends.
    platform.ClearTrace();
    keyboard.notes.clear();
    ButtonClick(1);
    EXPECT_EQ(keyboard.notes, "begins after []\nends after []\n");

    platform.ClearTrace();
    keyboard.notes.clear();
    keyboard.failKeys = true;
    EXPECT_THROW(ButtonClick(0), std::runtime_error);
    // The failing click has already recorded the activation and the pause the driver makes before
    // its first key event, and the click still ends.
    EXPECT_EQ(keyboard.notes, "begins after []\nends after [activate 5\nsleep 0\n]\n");
}

}  // namespace
}  // namespace keystrip
