// Reload=1: the bar follows its file. It reads the file again once it has been
// quiet for the settle time and no click types, rebuilds its buttons and
// settings in place where they changed, and leaves itself as it is, with one
// line on standard error, when the file does not read cleanly.
#include <gtest/gtest.h>

#include <string>

#include "bar_fixture.h"
#include "keys/push_keys.h"
#include "ui/main_form.h"

namespace keystrip {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

constexpr char kFollowed[] =
    "[Keystrip]\nTitle=Bar\nReload=1\nDestination=Editor\n"
    "[Button1]\nCaption=A\nInsertText=a\n";

class ConfigReloadTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        p.windows = {{7, "Editor", "Edit"}};
    }

    // Runs the bar of kFollowed (or text), with its title read as start-up reads it.
    void RunBar(const std::string& text = kFollowed) {
        UseConfig(text);
        AppTitle = "Bar";
        RunMainForm();
    }

    // The lines of the bar's buttons, settings and the watch, in order.
    std::string BarChanges() const {
        return TraceLines({"user", "timer", "watch", "button", "bar-caption", "app-title", "bar-hints",
                           "bar-stay-on-top", "taskbar", "bar-placement", "down 0x41", "write"});
    }
};

TEST_F(ConfigReloadTest, AnEditedInsertTextIsTypedAtTheNextClickAndAnAddedButtonAppears) {
    p.UserClicks(0);
    p.UserWritesFile(kPath,
                     "[Keystrip]\nTitle=Bar\nReload=1\nDestination=Editor\n"
                     "[Button1]\nCaption=A\nInsertText=+a\n[Button2]\nCaption=Second\nInsertText=b\n");
    p.UserClicks(0);
    p.UserClicks(1);
    CaptureStderr();
    RunBar();
    EXPECT_EQ(GetCapturedStderr(), "");
    // The rebuilt buttons take the caption of six letters' width, laid out where
    // the form is (164 pixels wide: three columns of 52); the form stays put.
    EXPECT_EQ(TraceBetween("user click 0", "user close"),
              "user click 0\nactivate 7\nsleep 0\ndown 0x41 0x1e\nup 0x41 0x1e\n"
              "user writes C:\\bars\\bar.ini\n"
              "timer-start 200\n"
              "timer-elapsed\n"
              "button-remove 0\n"
              "button-add 0 caption=A font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-add 1 caption=Second font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-bounds 0 0,0 52x20\n"
              "button-bounds 1 52,0 52x20\n"
              "user click 0\nactivate 7\nsleep 0\ndown 0x10 0x2a\ndown 0x41 0x1e\nup 0x41 0x1e\n"
              "up 0x10 0x2a\n"
              "user click 1\nactivate 7\nsleep 0\ndown 0x42 0x30\nup 0x42 0x30\n");
    EXPECT_EQ(ButtonCount, 0);
}

TEST_F(ConfigReloadTest, TheWatchBeginsOnceTheBarIsBuiltAndEndsBeforeTheBarSavesItsPlacement) {
    RunBar();
    EXPECT_EQ(TraceBetween("button-bounds", "bar-repaint"),
              "button-bounds 0 0,0 12x20\nwatch-file C:\\bars\\bar.ini\ntimer-start 200\n");
    EXPECT_EQ(TraceBetween("user close", "button-remove"),
              "user close\nwatch-stop\n" + SaveWrites("120,159,284,394"));
}

// An edit made between the reading and the start of the watch, which the watch
// never reports, is read by the first reading, one settle time after the start.
TEST_F(ConfigReloadTest, AnEditMadeWhileTheBarStartsIsReadToo) {
    UseConfig(kFollowed);
    AppTitle = "Bar";
    TKeystripMainForm form;
    form.OnCreate();
    p.files[kPath] = "[Keystrip]\nTitle=Bar\nReload=1\n[Button1]\nCaption=Late\nInsertText=l\n";
    ASSERT_TRUE(p.timerPending);
    p.ClearTrace();
    form.OnTimerElapsed();
    EXPECT_EQ(TraceLines({"button-add"}),
              "button-add 0 caption=Late font=MS Sans Serif,8,,0,0x80000008 hint=\n");
    form.OnCloseQuery();
    form.OnClose();
}

TEST_F(ConfigReloadTest, WithoutReloadNothingIsWatchedAndEditsCountFromTheNextStart) {
    for (const char* value : {"", "0", "yes"}) {
        SCOPED_TRACE(value);
        SetUp();
        p.ClearTrace();
        p.UserWritesFile(kPath, "[Button1]\nInsertText=b\n");
        p.UserClicks(0);
        RunBar(std::string("[Keystrip]\nReload=") + value +
               "\nDestination=Editor\n[Button1]\nInsertText=a\n");
        EXPECT_EQ(TraceLines({"watch", "timer", "button-add", "down 0x4"}),
                  "button-add 0 caption= font=MS Sans Serif,8,,0,0x80000008 hint=\ndown 0x41 0x1e\n");
    }
}

TEST_F(ConfigReloadTest, OneSaveOfSeveralChangesIsOneReading) {
    p.UserDoes([&] {
        p.RemoveFile(kPath);
        p.WriteFile(kPath, "[Keystrip]\nReload=1\n");
        p.WriteFile(kPath, "[Keystrip]\nReload=1\n[Button1]\nCaption=New\nInsertText=n\n");
    });
    CaptureStderr();
    RunBar();
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(TraceBetween("user removes", "user close"),
              "user removes C:\\bars\\bar.ini\n"
              "timer-start 200\n"
              "user writes C:\\bars\\bar.ini\n"
              "timer-start 200\n"
              "user writes C:\\bars\\bar.ini\n"
              "timer-start 200\n"
              "timer-elapsed\n"
              "bar-caption Keystrip\n"
              "app-title Keystrip\n"
              "button-remove 0\n"
              "button-add 0 caption=New font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-bounds 0 0,0 28x20\n");
    EXPECT_EQ(AppTitle, "Keystrip");
}

// A file that is gone, half written or unreadable: the bar stays as it is and
// says so once, however often the file changes so; it reloads once the file reads cleanly.
TEST_F(ConfigReloadTest, AFileThatDoesNotReadCleanlyLeavesTheBarAsItIsWithOneLine) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: the file is removed
        const char* line;
    } cases[] = {
        {"removed", nullptr,
         "keystrip: C:\\bars\\bar.ini is missing; the bar stays as it is until the file is back\n"},
        {"emptied", "",
         "keystrip: C:\\bars\\bar.ini cannot be read or has no button; the bar stays as it is\n"},
        {"cut before its first button", "[Keystrip]\nTitle=Other\nReload=1\n[Butt",
         "keystrip: C:\\bars\\bar.ini cannot be read or has no button; the bar stays as it is\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        p.ClearTrace();
        for (int twice = 0; twice < 2; ++twice) {
            if (c.text == nullptr)
                p.UserRemovesFile(kPath);
            else
                p.UserWritesFile(kPath, c.text);
        }
        p.UserClicks(0);
        p.UserWritesFile(kPath,
                         "[Keystrip]\nTitle=Bar\nReload=1\nDestination=Editor\n[Button1]\nInsertText=b\n");
        p.UserClicks(0);
        CaptureStderr();
        RunBar();
        EXPECT_EQ(GetCapturedStderr(), c.line);
        // The old button types until the file is back.
        EXPECT_EQ(TraceLines({"button-add", "down 0x4"}),
                  "button-add 0 caption=A font=MS Sans Serif,8,,0,0x80000008 hint=\n"
                  "down 0x41 0x1e\n"
                  "button-add 0 caption= font=MS Sans Serif,8,,0,0x80000008 hint=\n"
                  "down 0x42 0x30\n");
        EXPECT_EQ(AppTitle, "Bar");
    }
}

TEST_F(ConfigReloadTest, AFailureIsSaidAgainAfterTheFileHasReadCleanly) {
    p.UserRemovesFile(kPath);
    p.UserWritesFile(kPath, kFollowed);
    p.UserRemovesFile(kPath);
    CaptureStderr();
    RunBar();
    const std::string line =
        "keystrip: C:\\bars\\bar.ini is missing; the bar stays as it is until the file is back\n";
    EXPECT_EQ(GetCapturedStderr(), line + line);
}

TEST_F(ConfigReloadTest, AChangeThatLeavesWhatTheBarIsBuiltFromRebuildsNothing) {
    // The placement section (as another bar's save or the user writes it), a
    // comment, and blanks around a value.
    p.UserWritesFile(kPath, std::string(kFollowed) + "[TKeystripMainForm]\nNormPos=300,200,464,435\n");
    p.UserWritesFile(kPath, std::string("; my bar\n") + kFollowed);
    p.UserWritesFile(
        kPath, "[Keystrip]\nTitle = Bar\nReload=1\nDestination=Editor\n[Button1]\nCaption=A\nInsertText=a\n");
    RunBar();
    EXPECT_EQ(TraceBetween("user writes", "user close"),
              "user writes C:\\bars\\bar.ini\ntimer-start 200\ntimer-elapsed\n"
              "user writes C:\\bars\\bar.ini\ntimer-start 200\ntimer-elapsed\n"
              "user writes C:\\bars\\bar.ini\ntimer-start 200\ntimer-elapsed\n");
}

// Typing goes on with the sequence it began with; the reading waits for the
// end of the click and comes at the next turn of the message loop.
TEST_F(ConfigReloadTest, AChangeDuringAClickWaitsUntilTheClickEnds) {
    UseConfig("[Keystrip]\nReload=1\nDestination=Editor\n[Button1]\nInsertText=ab\n");
    p.UserDoes([&] {
        p.WhileTyping([&] {
            p.WriteFile(kPath, "[Keystrip]\nReload=1\nDestination=Editor\n[Button1]\nInsertText=c\n");
            p.ElapseTimer();
        });
    });
    p.UserClicks(0);
    p.UserClicks(0);
    RunMainForm();
    EXPECT_EQ(TraceBetween("user click 0", "user close"),
              "user click 0\nactivate 7\nsleep 0\n"
              "user writes C:\\bars\\bar.ini\ntimer-start 200\ntimer-elapsed\n"
              "down 0x41 0x1e\nup 0x41 0x1e\nsleep 0\ndown 0x42 0x30\nup 0x42 0x30\n"
              "timer-start 0\n"
              "timer-elapsed\n"
              "button-remove 0\n"
              "button-add 0 caption= font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-bounds 0 0,0 4x20\n"
              "user click 0\nactivate 7\nsleep 0\ndown 0x43 0x2e\nup 0x43 0x2e\n");
}

TEST_F(ConfigReloadTest, ChangedSettingsApplyInPlaceAndTheFormStaysWhereItIs) {
    p.UserMovesBar(300, 200);
    p.UserWritesFile(kPath,
                     "[Keystrip]\nTitle=Renamed\nReload=1\nShowHints=1\nStayOnTop=0\nSleep=7\nCutAndPaste=1\n"
                     "ButtonSize=60\nDestination=Editor\n[Button1]\nCaption=A\nHint=h\nInsertText=a\n");
    p.UserDoes([&] {
        EXPECT_EQ(AppTitle, "Renamed");
        EXPECT_EQ(KeyDelay, 7);
        EXPECT_TRUE(CutAndPasteMode);
        EXPECT_EQ(ButtonWidth, 60);
        EXPECT_EQ(p.bar.placement.normalRect.left, 300);
        EXPECT_EQ(p.bar.placement.normalRect.top, 200);
    });
    // Back: on top again, so without a taskbar entry.
    p.UserWritesFile(kPath, "[Keystrip]\nTitle=Renamed\nReload=1\nShowHints=1\n[Button1]\nInsertText=a\n");
    RunBar();
    EXPECT_EQ(TraceBetween("user move", "user close"),
              "user move 300,200\n"
              "user writes C:\\bars\\bar.ini\ntimer-start 200\ntimer-elapsed\n"
              "bar-caption Renamed\napp-title Renamed\nbar-hints 1\nbar-stay-on-top 0\ntaskbar-show\n"
              "button-remove 0\n"
              "button-add 0 caption=A font=MS Sans Serif,8,,0,0x80000008 hint=h\n"
              "button-bounds 0 0,0 60x60\n"
              "user writes C:\\bars\\bar.ini\ntimer-start 200\ntimer-elapsed\n"
              "bar-stay-on-top 1\ntaskbar-hide\n"
              "button-remove 0\n"
              "button-add 0 caption= font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-bounds 0 0,0 4x20\n");
}

TEST_F(ConfigReloadTest, ReloadTurnedOffInTheFileIsTheLastEditFollowed) {
    p.UserWritesFile(kPath, "[Keystrip]\nTitle=Bar\nReload=0\nDestination=Editor\n[Button1]\nInsertText=b\n");
    p.UserWritesFile(kPath, "[Keystrip]\nTitle=Bar\nReload=1\nDestination=Editor\n[Button1]\nInsertText=c\n");
    p.UserClicks(0);
    RunBar();
    EXPECT_EQ(TraceLines({"user", "watch", "timer", "button-add", "down 0x4"}),
              "button-add 0 caption=A font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "watch-file C:\\bars\\bar.ini\n"
              "timer-start 200\ntimer-elapsed\n"
              "user writes C:\\bars\\bar.ini\ntimer-start 200\ntimer-elapsed\n"
              "button-add 0 caption= font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "watch-stop\n"
              "user writes C:\\bars\\bar.ini\n"
              "user click 0\ndown 0x42 0x30\n"
              "user close\n");
}

// The recording platform reads a file's bytes as they stand.
TEST_F(ConfigReloadTest, AUtf8FileTypedAsWrittenAndBackToTheCodePage) {
    p.UserWritesFile(kPath,
                     "[Keystrip]\nReload=1\nTypeAsWritten=1\n[Button1]\nCaption=\xc3\xa4\nInsertText=x\n");
    p.UserWritesFile(kPath, "[Keystrip]\nReload=1\n[Button1]\nCaption=\xc3\xa4\nInsertText=x\n");
    RunBar();
    EXPECT_EQ(TraceLines({"button-text", "button-add"}),
              "button-add 0 caption=A font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-text utf-8\n"
              "button-add 0 caption=\xc3\xa4 font=MS Sans Serif,8,,0,0x80000008 hint=\n"
              "button-text code-page\n"
              "button-add 0 caption=\xc3\xa4 font=MS Sans Serif,8,,0,0x80000008 hint=\n");
}

// The hotkeys follow the buttons: the old ones go, the new ones come, and a
// press from another start finds the rebuilt buttons by their new captions.
TEST_F(ConfigReloadTest, HotkeysAndPressesFollowTheRebuiltButtons) {
    PressAnswer answer = PressAnswer::NoSuchButton;
    p.UserWritesFile(
        kPath,
        "[Keystrip]\nTitle=Bar\nReload=1\nDestination=Editor\n"
        "[Button1]\nCaption=A\nInsertText=a\n[Button2]\nCaption=New\nInsertText=n\nHotkey=^{F2}\n");
    p.UserPressesHotkey(1);
    p.AnotherStartPresses("New", &answer);
    RunBar(
        "[Keystrip]\nTitle=Bar\nReload=1\nDestination=Editor\n"
        "[Button1]\nCaption=A\nInsertText=a\nHotkey=^{F1}\n");
    EXPECT_EQ(TraceLines({"hotkey", "user", "down 0x4e"}),
              "hotkey-add 0 0x02 0x70\n"
              "user writes C:\\bars\\bar.ini\n"
              "hotkey-remove 0\n"
              "hotkey-add 1 0x02 0x71\n"
              "user hotkey 1\n"
              "hotkey-await-release 0x02 0x71\n"
              "down 0x4e 0x31\n"
              "user press New\n"
              "down 0x4e 0x31\n"
              "user close\n"
              "hotkey-remove 1\n");
    EXPECT_EQ(answer, PressAnswer::Pressed);
}

}  // namespace
}  // namespace keystrip
