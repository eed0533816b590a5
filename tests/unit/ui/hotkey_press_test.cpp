// A running bar's hotkeys and the presses other starts ask of it, over the
// recording platform: what the platform is given, what a hotkey or a press types.
#include <gtest/gtest.h>

#include <string>

#include "bar_fixture.h"
#include "ui/button_hotkeys.h"

namespace keystrip {
namespace {

// Each test queues its simulated user inputs and other starts' presses on p before calling RunBar,
// because the run plays them back in order while the bar is up; traces are read only after the run
// has ended.
class HotkeyPressTest : public BarTest {
protected:
    // Runs the bar on config until the user's inputs are done; returns standard error.
    std::string RunBar(const std::string& config) {
        UseConfig(config);
        // Capture must begin before the run so that the one-line messages about unusable hotkeys,
        // written while the bar builds, are what RunBar returns.
        testing::internal::CaptureStderr();
        RunMainForm();
        return testing::internal::GetCapturedStderr();
    }
};

// The ^% of Button1 is the Control and Alt pair (traced as 0x06), and lowercase k is registered as
// 0x4b; Button3 has no Hotkey, so the bar registers two hotkeys, not three.
constexpr char kThree[] =
    "[Keystrip]\nTitle=Bar\n"
    "[Button1]\nCaption=One\nInsertText=a\nHotkey=^%k\n"
    "[Button2]\nCaption=Two\nInsertText=b\nDestination=Editor\nHotkey=#{F9}\n"
    "[Button3]\nCaption=Drei\nInsertText=c\n";

TEST_F(HotkeyPressTest, HotkeysAreAddedAfterTheButtonsAndRemovedAsTheBarCloses) {
    EXPECT_EQ(RunBar(kThree), "");
    // Hotkeys are registered only after every button exists and before the bar is shown, under
    // their button's index. They are removed before any button on close, so a press can never name
    // a button that is already gone.
    EXPECT_EQ(TraceLines({"hotkey", "button-add", "button-remove", "bar-show"}),
              "button-add 0 caption=One font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-add 1 caption=Two font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-add 2 caption=Drei font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "hotkey-add 0 0x06 0x4b\n"
              "hotkey-add 1 0x08 0x78\n"
              "bar-show\n"
              "hotkey-remove 0\n"
              "hotkey-remove 1\n"
              "button-remove 0\n"
              "button-remove 1\n"
              "button-remove 2\n");
}

TEST_F(HotkeyPressTest, AHotkeyTypesIntoTheWindowThatHasTheKeyboardOnceItsKeysAreUp) {
    p.UserPressesHotkey(0);
    RunBar(kThree);
    // No Alt+Tab: the bar never had the keyboard.
    EXPECT_EQ(TraceBetween("user hotkey", "user close"),
              "user hotkey 0\n"
              "hotkey-await-release 0x06 0x4b\n"
              "sleep 0\n"
              "down 0x41 0x1e\n"
              "up 0x41 0x1e\n");
}

TEST_F(HotkeyPressTest, AHotkeyWithADestinationActivatesItAsAClickDoes) {
    // Title "Editor" matches the button's Destination, so window 7 is activated before typing, as
    // a click would do.
    p.windows = {{7, "Editor", "Edit"}};
    p.UserPressesHotkey(1);
    RunBar(kThree);
    EXPECT_EQ(TraceBetween("user hotkey", "user close"),
              "user hotkey 1\n"
              "hotkey-await-release 0x08 0x78\n"
              "activate 7\n"
              "sleep 0\n"
              "down 0x42 0x30\n"
              "up 0x42 0x30\n");
}

TEST_F(HotkeyPressTest, AValueThatIsNoCombinationOrACombinationHeldElsewhereIsOneLineAndTheBarRunsOn) {
    // Marking Control+Alt+K as held elsewhere makes Button1's registration fail (hotkey-held), so
    // pressing hotkey 0 types nothing while a click on button 0 still works.
    p.heldHotkeys.insert({kHotkeyControl | kHotkeyAlt, 'K'});
    p.UserPressesHotkey(0);  // not the bar's: nothing happens
    p.UserClicks(0);
    // Button2's {SLEEP} is no combination, and Button3's empty value gives no message and no
    // registration. Only Button4's ^4 registers, under index 3 with 0x02 0x34.
    const std::string error = RunBar(
        "[Button1]\nCaption=One\nInsertText=a\nHotkey=^%k\n"
        "[Button2]\nCaption=Two\nInsertText=b\nHotkey=^{SLEEP}\n"
        "[Button3]\nCaption=Drei\nInsertText=c\nHotkey=\n"
        "[Button4]\nCaption=Vier\nInsertText=d\nHotkey=^4\n");
    EXPECT_EQ(
        error,
        "keystrip: [Button1] Hotkey=^%k: the bar cannot have this combination (another program holds it, "
        "the keyboard lacks its key, or the window system gives no hotkeys); the bar runs without this "
        "hotkey\n"
        "keystrip: [Button2] Hotkey=^{SLEEP}: not a key combination; the bar runs without this hotkey\n");
    // Unlike a hotkey, the click types two extra key downs before 'a', since the bar has the
    // keyboard when it is clicked.
    EXPECT_EQ(TraceLines({"hotkey", "user", "down"}),
              "hotkey-held 0 0x06 0x4b\n"
              "hotkey-add 3 0x02 0x34\n"
              "user hotkey 0\n"
              "user click 0\n"
              "down 0x12 0x38\n"
              "down 0x09 0x0f\n"
              "down 0x41 0x1e\n"
              "user close\n"
              "hotkey-remove 3\n");
}

// Numbers are 1-based and count only existing buttons, so "0" and "4" find nothing. Captions match
// exactly, so "drei" misses "Drei", and an empty name finds nothing.
TEST_F(HotkeyPressTest, APressNamesAButtonByNumberOrCaptionAndTypesWithoutAltTab) {
    struct Case {
        const char* button;
        PressAnswer answer;
        const char* typed;  // the key typed, or nothing
    } cases[] = {
        {"1", PressAnswer::Pressed, "down 0x41 0x1e\n"},
        {"3", PressAnswer::Pressed, "down 0x43 0x2e\n"},
        {"Drei", PressAnswer::Pressed, "down 0x43 0x2e\n"},
        {"4", PressAnswer::NoSuchButton, ""},
        {"0", PressAnswer::NoSuchButton, ""},
        {"drei", PressAnswer::NoSuchButton, ""},
        {"", PressAnswer::NoSuchButton, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A fresh platform per case keeps one case's trace and queued press out of the next;
        // reinstalling points the bar's services at the new object.
        p = recording::RecordingPlatform{};
        InstallPlatform(p.Services());
        // Starting from the opposite answer proves that the bar itself wrote the expected value.
        PressAnswer answer =
            c.answer == PressAnswer::Pressed ? PressAnswer::NoSuchButton : PressAnswer::Pressed;
        p.AnotherStartPresses(c.button, &answer);
        RunBar(kThree);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(TraceLines({"down", "activate"}), c.typed);
    }
}

TEST_F(HotkeyPressTest, ACaptionOfDigitsBeyondTheButtonsAndAUtf8CaptionAreFoundByCaption) {
    PressAnswer byNumberCaption = PressAnswer::NoSuchButton, byUtf8 = PressAnswer::NoSuchButton;
    // "2024" is beyond the two buttons as a number, so the lookup falls back to captions and finds
    // Button1.
    p.AnotherStartPresses("2024", &byNumberCaption);
    p.AnotherStartPresses(
        "Gr\xc3\xbc\xc3\x9f"
        "e",
        &byUtf8);  // the command line's UTF-8
    // The file holds the second caption in code-page bytes, yet the UTF-8 press text above still
    // finds it.
    RunBar(
        "[Button1]\nCaption=2024\nInsertText=a\n[Button2]\nCaption=Gr\xfc\xdf"
        "e\nInsertText=b\n");
    EXPECT_EQ(byNumberCaption, PressAnswer::Pressed);
    EXPECT_EQ(byUtf8, PressAnswer::Pressed);
    EXPECT_EQ(TraceLines({"down"}), "down 0x41 0x1e\ndown 0x42 0x30\n");
}

}  // namespace
}  // namespace keystrip
