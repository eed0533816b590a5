/*
 * Exercises the recording platform's services other than the bar: keyboard lookups from a fixed
 * reference layout, the effect trace, the clipboard, window listing and title matching, and
 * profile reads from files kept in memory. Effects are appended to one trace string in call order,
 * while lookups leave it untouched, which lets other tests compare whole traces exactly.
 */
#include "platform/recording/recording_platform.h"

#include <gtest/gtest.h>

namespace keystrip::recording {
namespace {

// The high byte of VirtualKeyOfChar holds the shift state, as VkKeyScan does: 'A' is key 0x41 with
// 0x01, and '\n' is 0x0d with 0x02. NUL, 0x7f and 0xe4 are not in the layout and give 0xffff and
// 0xffffffff.
TEST(RecordingPlatform, AnswersKeyLookupsFromTheReferenceLayout) {
    RecordingPlatform p;
    struct Case {
        unsigned char ch;
        std::uint16_t key;
        std::uint32_t scan;
    } cases[] = {
        {'1', 0x0031, 0x00000002},  {'A', 0x0141, 0x0001001e},  {'a', 0x0041, 0x0000001e},
        {'~', 0x01c0, 0x00010029},  {'\n', 0x020d, 0xffffffff}, {0, 0xffff, 0xffffffff},
        {0xe4, 0xffff, 0xffffffff}, {0x7f, 0xffff, 0xffffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        EXPECT_EQ(p.VirtualKeyOfChar(c.ch), c.key);
        // The scan code is looked up from the OEM character that AnsiToOem gives back, not from
        // the ANSI one.
        EXPECT_EQ(p.ScanCodeOfOemChar(p.AnsiToOem(c.ch)), c.scan);
    }
    EXPECT_EQ(p.ScanCodeOfVirtualKey(0x10), 0x2au);
    EXPECT_EQ(p.ScanCodeOfVirtualKey(0x0d), 0x1cu);
    // Key 0x07 has no scan code, and 0x110 lies past the one-byte key range, so both give 0.
    EXPECT_EQ(p.ScanCodeOfVirtualKey(0x07), 0x00u);
    EXPECT_EQ(p.ScanCodeOfVirtualKey(0x110), 0x00u);
}

// VirtualKeyOfChar adds no line, while every other call here adds exactly one.
TEST(RecordingPlatform, RecordsEffectsInCallOrderButNotLookups) {
    RecordingPlatform p;
    p.Pause(0);
    p.VirtualKeyOfChar('a');
    p.SendKeyEvent(0x10, 0x2a, true);
    p.SendKeyEvent(0x10, 0x2a, false);
    EXPECT_TRUE(p.OpenClipboard());
    p.EmptyClipboard();
    p.CloseClipboard();
    // A command of only blanks returns false yet is still recorded, as "run   ".
    EXPECT_FALSE(p.LaunchCommand("  "));
    p.BeepExclamation();
    EXPECT_TRUE(p.LaunchCommand("notepad"));
    EXPECT_EQ(p.Trace(),
              "sleep 0\ndown 0x10 0x2a\nup 0x10 0x2a\nclipboard-open\nclipboard-empty\nclipboard-close\n"
              "run   \nbeep 0x30\nrun notepad\n");
}

TEST(RecordingPlatform, BusyClipboardFailsWithoutARecord) {
    RecordingPlatform p;
    p.clipboardBusy = true;
    EXPECT_FALSE(p.OpenClipboard());
    EXPECT_EQ(p.Trace(), "");
}

// The callback returns false at handle 2, so handle 3 is never visited.
TEST(RecordingPlatform, EnumeratesWindowsFrontToBackAndStopsEarly) {
    RecordingPlatform p;
    p.windows = {{1, "Top", "A"}, {2, "", "B"}, {3, "Bottom", "C"}};
    std::vector<WindowHandle> seen;
    p.EnumerateTopLevelWindows([&](WindowHandle h) {
        seen.push_back(h);
        return h != 2;
    });
    EXPECT_EQ(seen, (std::vector<WindowHandle>{1, 2}));
    EXPECT_EQ(p.TitleLength(3), 6);
    // TitleLength counts all six characters of "Bottom", while Title with a limit of 3 cuts it to
    // "Bot".
    EXPECT_EQ(p.Title(3, 3), "Bot");
    EXPECT_FALSE(p.IsWindow(4));
    EXPECT_EQ(p.FindWindow("C", {"Bottom", TextEncoding::CodePage}), 3u);
    p.RequestClose(3);
    EXPECT_FALSE(p.IsWindow(3));
}

// Titles compare as characters, whatever their encodings; the code-page calls
// give a UTF-8 title in the code page, with "?" for what 1252 lacks.
TEST(RecordingPlatform, FindsWindowsByTitleAsTheWindowSystemHoldsIt) {
    constexpr TextEncoding kCodePage = TextEncoding::CodePage, kUtf8 = TextEncoding::Utf8;
    const std::string privet = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";  // Привет
    const std::string ellina = "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb1";  // Ελληνα
    RecordingPlatform p;
    p.windows = {{1, "??????", "C"}, {2, privet, "C", true, kUtf8}, {3, "Caf\xc3\xa9", "C", true, kUtf8}};
    struct Case {
        EncodedText title;
        WindowHandle found;
    } cases[] = {
        {{privet, kUtf8}, 2},
        {{ellina, kUtf8}, 0},
        {{"??????", kCodePage}, 1},
        {{"??????", kUtf8}, 1},
        {{"Caf\xe9", kCodePage}, 3},
        {{"Caf\xc3\xa9", kUtf8}, 3},
        {{"Caf\xc3\xa9", kCodePage}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.text);
        EXPECT_EQ(p.FindWindow("C", c.title), c.found);
        EXPECT_EQ(p.ActivateRunningInstance("C", c.title), c.found != 0);
        EXPECT_EQ(p.Trace(), c.found != 0 ? "bring-forward " + std::to_string(c.found) + "\n" : "");
        p.ClearTrace();
    }
    EXPECT_EQ(p.TitleLength(2), 6);
    EXPECT_EQ(p.Title(2, 100), "??????");
    EXPECT_EQ(p.Title(3, 100), "Caf\xe9");
}

// The core cuts values to their limit; the recording platform delivers them whole.
TEST(RecordingPlatform, ReadsProfileValuesWhole) {
    RecordingPlatform p;
    const std::string longValue(2000, 'k');
    p.files["C:\\bar.ini"] = "[Keystrip]\nInsertText=" + longValue + "\n";
    // The 2000-character value comes back whole, and a missing key returns the default unchanged.
    EXPECT_EQ(p.ReadProfileString("Keystrip", "InsertText", "", "C:\\bar.ini"), longValue);
    EXPECT_EQ(p.ReadProfileString("Keystrip", "Missing", longValue, "C:\\bar.ini"), longValue);
    EXPECT_EQ(p.ReadProfileStringAsWritten("Keystrip", "InsertText", "", "C:\\bar.ini").text, longValue);
}

}  // namespace
}  // namespace keystrip::recording
