/*
 * Checks ReadBarCatalogue against INI text placed in the recording platform's in-memory files: the
 * bar settings under [Keystrip], the numbered button sections, and how missing, malformed, binary,
 * overlong and non-ASCII input reads. Each test writes its text under one path through Read, which
 * builds a TIniFile for it, and compares the resulting BarCatalogue field by field. Captions and
 * ExpectDefaultSettings condense the checks shared by several tests.
 */
#include "ui/bar_catalogue.h"

#include <gtest/gtest.h>

#include "config/config_file.h"
#include "platform/recording/recording_platform.h"

namespace keystrip {
namespace {

using namespace std::string_literals;

// The one path every test reads; Read overwrites its contents on each call.
constexpr char kPath[] = "C:\\bars\\bar.ini";

class BarCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { InstallPlatform(platform.Services()); }
    void TearDown() override { InstallPlatform(Platform{}); }

    // Replaces the file's text before reading, so a loop over cases can call it repeatedly on the
    // same path.
    BarCatalogue Read(const std::string& text) {
        platform.files[kPath] = text;
        return ReadBarCatalogue(TIniFile(kPath));
    }

    // The button captions, joined by "|".
    static std::string Captions(const BarCatalogue& catalogue) {
        std::string captions;
        for (const ButtonDescription& b : catalogue.Buttons)
            captions += (captions.empty() ? "" : "|") + b.Caption;
        return captions;
    }

    // The values read from a file that gives none: StayOnTop is the only setting on by default,
    // and TaskbarButton then reads as its opposite.
    static void ExpectDefaultSettings(const BarCatalogue& c) {
        EXPECT_FALSE(c.ShowHints);
        EXPECT_FALSE(c.CutAndPaste);
        EXPECT_EQ(c.Destination, "");
        EXPECT_EQ(c.Sleep, 0);
        EXPECT_TRUE(c.StayOnTop);
        EXPECT_FALSE(c.TaskbarButton);
        EXPECT_EQ(c.ButtonSize, 0);
        EXPECT_FALSE(c.TypeAsWritten);
    }

    recording::RecordingPlatform platform;
};

TEST_F(BarCatalogueTest, ReadsEverySettingAndEveryButtonField) {
    // Numbers accept hex written with 0x or $, so Sleep=0x10 reads as 16 and ButtonSize=$3C as 60.
    // A nonzero number such as CutAndPaste=2 counts as true.
    BarCatalogue c = Read(
        "[Keystrip]\nTitle=Mine\nShowHints=1\nCutAndPaste=2\nDestination=Notepad\nSleep=0x10\n"
        "StayOnTop=0\nTaskbarButton=0\nButtonSize=$3C\n"
        "[Button1]\nCaption=One\nFont=Arial,10,B,0,clRed\nHint=first\nInsertText=abc\nDestination=Word\n"
        "[Button2]\nCaption=Two\nInsertText={ENTER}\n");
    EXPECT_TRUE(c.ShowHints);
    EXPECT_TRUE(c.CutAndPaste);
    EXPECT_EQ(c.Destination, "Notepad");
    EXPECT_EQ(c.Sleep, 16);
    EXPECT_FALSE(c.StayOnTop);
    EXPECT_FALSE(c.TaskbarButton);
    EXPECT_EQ(c.ButtonSize, 60);
    ASSERT_EQ(c.Buttons.size(), 2u);
    const ButtonDescription& one = c.Buttons[0];
    EXPECT_EQ(one.Caption, "One");
    EXPECT_EQ(FontSpecOf(one.Font), "Arial,10,B,0,clRed,0");
    EXPECT_EQ(one.Hint, "first");
    EXPECT_EQ(one.InsertText, "abc");
    EXPECT_EQ(one.Destination, "Word");
    // Button2 gives neither Font nor Destination, so it takes the default font and the bar-wide
    // Destination, Notepad.
    const ButtonDescription& two = c.Buttons[1];
    EXPECT_EQ(two.Caption, "Two");
    EXPECT_EQ(FontSpecOf(two.Font), "MS Sans Serif,8,,0,clWindowText,0");
    EXPECT_EQ(two.Hint, "");
    EXPECT_EQ(two.InsertText, "{ENTER}");
    EXPECT_EQ(two.Destination, "Notepad");
    EXPECT_EQ(platform.Trace(), "") << "reading reports nothing";
}

TEST_F(BarCatalogueTest, TaskbarButtonDefaultsToTheOppositeOfStayOnTop) {
    // A StayOnTop value that does not parse as a number, such as yes, keeps the default true. When
    // TaskbarButton is absent it is the opposite of whatever StayOnTop ended as.
    struct Case {
        const char* settings;
        bool stayOnTop;
        bool taskbarButton;
    } cases[] = {
        {"", true, false},
        {"StayOnTop=0\n", false, true},
        {"StayOnTop=yes\n", true, false},
        {"StayOnTop=2\n", true, false},
        {"TaskbarButton=1\n", true, true},
        {"StayOnTop=0\nTaskbarButton=0\n", false, false},
        {"StayOnTop=0\nTaskbarButton=true\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        BarCatalogue catalogue = Read(std::string("[Keystrip]\n") + c.settings);
        EXPECT_EQ(catalogue.StayOnTop, c.stayOnTop);
        EXPECT_EQ(catalogue.TaskbarButton, c.taskbarButton);
    }
}

// keystrip-check prints Reload only when the file gives the key, whatever its value.
TEST_F(BarCatalogueTest, ReloadAndWhetherTheFileGivesIt) {
    // Reload is read like the other settings, with key case and surrounding blanks ignored and
    // nonzero meaning on. ReloadGiven is true whenever the key is present, even if its value is
    // empty or does not parse.
    struct Case {
        const char* settings;
        bool reload;
        bool given;
    } cases[] = {
        {"", false, false},
        {"Reload=1\n", true, true},
        {"Reload=0\n", false, true},
        {"Reload=\n", false, true},
        {"reload = 2\n", true, true},
        {"Reload=yes\n", false, true},
        {"Reload=0x0\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const BarCatalogue catalogue = Read("[Keystrip]\n"s + c.settings + "[Button1]\nInsertText=x\n");
        EXPECT_EQ(catalogue.Reload, c.reload);
        EXPECT_EQ(catalogue.ReloadGiven, c.given);
    }
}

TEST_F(BarCatalogueTest, TheButtonListEndsAtTheFirstSectionWithoutInsertText) {
    // Buttons are looked up by number from 1 upward, not in file order. The first missing or empty
    // InsertText ends the list, so a lone Button2, a gap before Button3, a quoted empty value and
    // a zero-padded Button01 each leave buttons out, while sections written in the order 3, 1, 2
    // still give a|b|c.
    struct Case {
        const char* text;
        const char* captions;
    } cases[] = {
        {"[Button1]\nCaption=a\nInsertText=1\n[Button2]\nCaption=b\nInsertText=2\n"
         "[Button3]\nCaption=c\n[Button4]\nCaption=d\nInsertText=4\n",
         "a|b"},
        {"[Button1]\nCaption=a\nInsertText=1\n[Button2]\nCaption=b\nInsertText=\n[Button3]\nInsertText=3\n",
         "a"},
        {"[Button2]\nCaption=b\nInsertText=2\n", ""},
        {"[Button1]\nCaption=a\nInsertText=1\n[Button3]\nCaption=c\nInsertText=3\n", "a"},
        {"[Button3]\nCaption=c\nInsertText=3\n[Button1]\nCaption=a\nInsertText=1\n"
         "[Button2]\nCaption=b\nInsertText=2\n",
         "a|b|c"},
        {"[Button1]\nCaption=a\nInsertText=\"\"\n", ""},
        {"[Button01]\nCaption=a\nInsertText=1\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Captions(Read(c.text)), c.captions);
    }
}

TEST_F(BarCatalogueTest, AnEmptyDestinationKeyOverridesTheDefault) {
    // A button with no Destination key takes the bar's, but Destination= with nothing after it
    // gives that button an empty destination.
    BarCatalogue c = Read(
        "[Keystrip]\nDestination=Notepad\n"
        "[Button1]\nInsertText=1\n"
        "[Button2]\nInsertText=2\nDestination=\n"
        "[Button3]\nInsertText=3\nDestination=Word\n");
    ASSERT_EQ(c.Buttons.size(), 3u);
    EXPECT_EQ(c.Buttons[0].Destination, "Notepad");
    EXPECT_EQ(c.Buttons[1].Destination, "");
    EXPECT_EQ(c.Buttons[2].Destination, "Word");
}

TEST_F(BarCatalogueTest, FontsStartFromTheDefaultFontAndSurviveBadValues) {
    // A partial Font keeps the default for the fields it leaves out. An unknown colour name falls
    // back to clWindowText without losing the other fields, and an empty Font= gives the whole
    // default font.
    BarCatalogue c = Read(
        "[Button1]\nInsertText=1\nFont=Arial,12\n"
        "[Button2]\nInsertText=2\nFont=Tahoma,11,I,2,purple\n"
        "[Button3]\nInsertText=3\nFont=\n");
    ASSERT_EQ(c.Buttons.size(), 3u);
    EXPECT_EQ(FontSpecOf(c.Buttons[0].Font), "Arial,12,,0,clWindowText,0");
    EXPECT_EQ(FontSpecOf(c.Buttons[1].Font), "Tahoma,11,I,2,clWindowText,0");
    EXPECT_EQ(FontSpecOf(c.Buttons[2].Font), "MS Sans Serif,8,,0,clWindowText,0");
}

TEST_F(BarCatalogueTest, AMissingFileReadsAsDefaultsWithoutButtons) {
    // With no file at all the reader still returns a catalogue, with default settings and no
    // buttons.
    platform.files.erase(kPath);
    BarCatalogue c = ReadBarCatalogue(TIniFile(kPath));
    ExpectDefaultSettings(c);
    EXPECT_TRUE(c.Buttons.empty());
}

TEST_F(BarCatalogueTest, BadInputReadsAsDefaults) {
    std::string binary;
    // A fixed byte sequence, the same on every run; since 131 is odd, each of the 256 byte values
    // appears 16 times in 4096 bytes.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
    const std::string longLine(100000, 'x');
    // None of these yields a usable setting or button. Keys outside any section are ignored,
    // ShowHints=yes and Sleep=16ms do not parse, and ButtonSize=99999999999 does not fit, so each
    // setting keeps its default.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"binary", binary},
        {"binary with NUL and 0xFF", "\0\xff\xfe[Keystrip\0]\nSleep=\xff\n"s},
        {"100,000-byte line", longLine + "\n[Keystrip]\n" + longLine},
        {"no section", "ShowHints=1\nSleep=5\nInsertText=abc\nCaption=x\n"},
        {"malformed values", "[Keystrip]\nShowHints=yes\nCutAndPaste=\nSleep=16ms\nButtonSize=99999999999\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarCatalogue catalogue = Read(c.text);
        ExpectDefaultSettings(catalogue);
        EXPECT_TRUE(catalogue.Buttons.empty());
    }
}

TEST_F(BarCatalogueTest, ValuesWithNulAndHighBytes) {
    // A value ends at its first NUL byte, while bytes above 0x7f pass through unchanged. Caption
    // a\0b reads as a, and Button2's InsertText is empty, so the list ends before Button3.
    const std::string text =
        "[Keystrip]\nDestination=\xff\xfe\n"
        "[Button1]\nCaption=a\0b\nInsertText=\xe4\xff\n"
        "[Button2]\nInsertText=\0two\n"
        "[Button3]\nInsertText=3\n"s;
    BarCatalogue c = Read(text);
    EXPECT_EQ(c.Destination, "\xff\xfe");
    ASSERT_EQ(c.Buttons.size(), 1u) << "a value that begins with NUL is empty and ends the list";
    EXPECT_EQ(c.Buttons[0].Caption, "a");
    EXPECT_EQ(c.Buttons[0].InsertText, "\xe4\xff");
    EXPECT_EQ(c.Buttons[0].Destination, "\xff\xfe");
}

TEST_F(BarCatalogueTest, ALongValueIsCutTo1023Bytes) {
    BarCatalogue c = Read("[Button1]\nInsertText=" + std::string(100000, 'k') + "\n");
    ASSERT_EQ(c.Buttons.size(), 1u);
    EXPECT_EQ(c.Buttons[0].InsertText, std::string(1023, 'k'));
}

TEST_F(BarCatalogueTest, TypingAsWrittenReadsButtonTextsInTheirFilesEncoding) {
    const std::string utf8Button =
        "[Button1]\nCaption=Gr\xc3\xbc\xc3\x9f\xc5\x82\nHint=\xe2\x82\xac\n"
        "InsertText=\xc5\x82@\nDestination=Gr\xc3\xbc\xc3\x9f\n";
    // Encoding is Utf8 only when TypeAsWritten is on and the whole file is valid UTF-8. One stray
    // byte 0xe4 in the unrelated section [x] is enough to fall back to CodePage, and with
    // TypeAsWritten off the button reads as CodePage.
    const struct {
        const char* name;
        std::string file;
        bool typeAsWritten;
        TextEncoding encoding;
    } cases[] = {
        {"off", "[Keystrip]\n" + utf8Button, false, TextEncoding::CodePage},
        {"on, UTF-8 file", "[Keystrip]\nTypeAsWritten=1\n" + utf8Button, true, TextEncoding::Utf8},
        {"on, code page file", "[Keystrip]\nTypeAsWritten=1\n" + utf8Button + "[x]\ny=\xe4\n", true,
         TextEncoding::CodePage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BarCatalogue catalogue = Read(c.file);
        EXPECT_EQ(catalogue.TypeAsWritten, c.typeAsWritten);
        ASSERT_EQ(catalogue.Buttons.size(), 1u);
        const ButtonDescription& button = catalogue.Buttons[0];
        // The recording platform holds files as bytes, so every text reads back as its bytes.
        EXPECT_EQ(button.Caption, "Gr\xc3\xbc\xc3\x9f\xc5\x82");
        EXPECT_EQ(button.Hint, "\xe2\x82\xac");
        EXPECT_EQ(button.InsertText, "\xc5\x82@");
        EXPECT_EQ(button.Destination, "Gr\xc3\xbc\xc3\x9f");
        EXPECT_EQ(button.Encoding, c.encoding);
    }
}

TEST_F(BarCatalogueTest, AWrittenValueIsCutAt1023BytesBetweenCharacters) {
    // Both values are 1025 bytes: 1021 ASCII bytes plus four more. InsertText keeps the first
    // two-byte character and drops the second, 1023 bytes in all. Caption keeps the fill plus bc,
    // also 1023 bytes, and drops the character after them.
    const std::string fill(1021, 'a');
    const BarCatalogue c = Read("[Keystrip]\nTypeAsWritten=1\n[Button1]\nInsertText=" + fill +
                                "\xc5\x82\xc5\x82\nCaption=" + fill + "bc\xc5\x82\n");
    ASSERT_EQ(c.Buttons.size(), 1u);
    EXPECT_EQ(c.Buttons[0].InsertText, fill + "\xc5\x82");
    EXPECT_EQ(c.Buttons[0].Caption, fill + "bc");
}

}  // namespace
}  // namespace keystrip
