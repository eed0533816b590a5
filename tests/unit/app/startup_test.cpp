/*
 * Runs KeystripMain against a recording platform and checks, through the trace and the exit
 * status, what it asks of the platform. Other than one argument shows the usage and exits 3. A
 * configuration that cannot be found exits 2. A running bar of the same title is brought forward
 * and closed with exit 1, and otherwise a bar is created with exit 0. It also checks how AppTitle
 * is taken from the configuration and which encoding the window title gets. The entry leaves
 * ConfigFile, AppTitle and AppTitleAsWritten set, so ResetProcessValues restores them between
 * runs.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "config/config_file.h"
#include "config/keystrip_error.h"
#include "platform/command_line.h"
#include "platform/recording/recording_platform.h"

namespace keystrip {
namespace {

using recording::RecordedWindow;

constexpr char kBarClass[] = "TKeystripMainForm";
constexpr char kOneButton[] = "[Button1]\nCaption=Hi\nInsertText=hello\n";

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { InstallPlatform(platform.Services()); }
    // Frees the ConfigFile left by the last run and swaps in an empty Platform, so no global
    // refers to this fixture's recorder afterwards.
    void TearDown() override {
        ResetProcessValues();
        InstallPlatform(Platform{});
    }

    // Each run of the entry stands for a process of its own.
    void ResetProcessValues() {
        delete ConfigFile;  // the bar never frees it: its process ends instead
        ConfigFile = nullptr;
        // The default that a run keeps when the configuration has no Title key.
        AppTitle = "Keystrip";
        AppTitleAsWritten.clear();
        platform.ClearTrace();
    }

    // A bar counts as created once bar-create appears anywhere in the trace.
    bool BarWasCreated() const { return platform.Trace().find("bar-create") != std::string::npos; }

    recording::RecordingPlatform platform;
};

// The usage line names the program by the last component of programPath, split by the path style's
// separator, so C:KEYS.EXE loses its drive and an empty path leaves only <configuration>. No
// configuration is opened, even though bar.ini exists in the program's directory.
TEST_F(StartupTest, NotExactlyOneArgumentShowsTheUsageAndExits3) {
    struct Case {
        std::vector<std::string> arguments;
        std::string programPath;
        PathStyle style;
        const char* trace;
    } cases[] = {
        {{},
         "C:\\Programs\\Keystrip\\keystrip.exe",
         PathStyle::Windows,
         "message-box Keystrip: Usage: keystrip.exe<configuration>\n"},
        {{"bar", "more"},
         "C:\\Programs\\Keystrip\\keystrip.exe",
         PathStyle::Windows,
         "message-box Keystrip: Usage: keystrip.exe<configuration>\n"},
        {{}, "C:KEYS.EXE", PathStyle::Windows, "message-box Keystrip: Usage: KEYS.EXE<configuration>\n"},
        {{},
         "/usr/local/bin/keystrip",
         PathStyle::Posix,
         "message-box Keystrip: Usage: keystrip<configuration>\n"},
        {{}, "", PathStyle::Windows, "message-box Keystrip: Usage: <configuration>\n"},
    };
    platform.files["C:\\Programs\\Keystrip\\bar.ini"] = kOneButton;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programPath);
        platform.ClearTrace();
        platform.programPath = c.programPath;
        platform.pathStyle = c.style;
        EXPECT_EQ(KeystripMain(c.arguments), 3);
        EXPECT_EQ(platform.Trace(), c.trace);
        EXPECT_EQ(ConfigFile, nullptr);
    }
}

// The error names the configuration exactly as typed, quotes included, not any searched path. Here
// .\bar.ini is both a file and a directory, so it is passed over as in the search tests.
TEST_F(StartupTest, AMissingConfigurationIsNamedAsTypedAndExits2) {
    platform.directories.insert(".\\bar.ini");
    platform.files[".\\bar.ini"] = kOneButton;  // a directory: does not count
    for (const char* name : {"bar", "C:\\x\\bar", "bar.ini", "\"odd name\""}) {
        SCOPED_TRACE(name);
        platform.ClearTrace();
        EXPECT_EQ(KeystripMain({name}), 2);
        EXPECT_EQ(
            platform.Trace(),
            std::string("message-box Keystrip: Error: could not find configuration file ") + name + "\n");
        EXPECT_EQ(ConfigFile, nullptr);
    }
}

TEST_F(StartupTest, AQuotedPathWithBlanksIsOneArgument) {
    platform.files["C:\\My Bars\\tools.ini"] = std::string("[Keystrip]\nTitle=Tools\n") + kOneButton;
    const std::string program = "\"C:\\Program Files\\Keystrip\\keystrip.exe\"";

    // Unquoted, the blank splits the path into two arguments, so the usage is shown.
    EXPECT_EQ(KeystripMain(SplitCommandLineArguments(program + " C:\\My Bars\\tools")), 3);
    EXPECT_EQ(platform.Trace(), "message-box Keystrip: Usage: keystrip.exe<configuration>\n");

    platform.ClearTrace();
    EXPECT_EQ(KeystripMain(SplitCommandLineArguments(program + " \"C:\\My Bars\\tools\"")), 0);
    ASSERT_NE(ConfigFile, nullptr);
    EXPECT_EQ(ConfigFile->FileName(), "C:\\My Bars\\tools.ini");
    EXPECT_EQ(AppTitle, "Tools");
    EXPECT_TRUE(BarWasCreated()) << platform.Trace();
}

// A window of the bar's class whose title equals the configured one is brought forward and closed,
// and the run exits 1 without creating a bar. With an empty title, bring-forward goes to the first
// bar window of any title and the close only to one with an empty title. When none has an empty
// title, nothing is closed.
TEST_F(StartupTest, ARunningBarOfTheSameTitleIsBroughtForwardAndClosed) {
    struct Case {
        const char* name;
        std::string config;
        std::vector<RecordedWindow> windows;
        const char* trace;
        std::vector<WindowHandle> left;
    } cases[] = {
        {"same title",
         "[Keystrip]\nTitle=Tools\n",
         {{3, "Notepad", "Notepad"}, {7, "Tools", kBarClass}},
         "bring-forward 7\nclose 7\n",
         {3}},
        {"no Title key: the default title",
         "[Button1]\nInsertText=x\n",
         {{7, "Keystrip", kBarClass}},
         "bring-forward 7\nclose 7\n",
         {}},
        {"empty title: any bar comes forward, the close goes to one without a title",
         "[Keystrip]\nTitle=\n",
         {{5, "Other", kBarClass}, {6, "", kBarClass}},
         "bring-forward 5\nclose 6\n",
         {5}},
        {"empty title and no bar without a title: nothing is closed",
         "[Keystrip]\nTitle=\n",
         {{5, "Other", kBarClass}},
         "bring-forward 5\n",
         {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessValues();
        platform.files[".\\bar.ini"] = c.config + kOneButton;
        platform.windows = c.windows;
        EXPECT_EQ(KeystripMain({"bar"}), 1);
        EXPECT_EQ(platform.Trace(), c.trace);
        std::vector<WindowHandle> left;
        for (const RecordedWindow& w : platform.windows) left.push_back(w.handle);
        EXPECT_EQ(left, c.left);
    }
}

// Matching needs both the bar's class and the exact title. A Notepad window titled Tools and a bar
// titled tools stay open, and a new bar starts.
TEST_F(StartupTest, ABarOfAnotherTitleOrClassIsLeftAloneAndTheBarRuns) {
    platform.files[".\\bar.ini"] = std::string("[Keystrip]\nTitle=Tools\n") + kOneButton;
    platform.windows = {{4, "Tools", "Notepad"}, {5, "Other", kBarClass}, {6, "tools", kBarClass}};
    EXPECT_EQ(KeystripMain({"bar"}), 0);
    EXPECT_TRUE(BarWasCreated());
    EXPECT_EQ(platform.Trace().find("bring-forward"), std::string::npos) << platform.Trace();
    EXPECT_EQ(platform.Trace().find("close "), std::string::npos) << platform.Trace();
    EXPECT_EQ(platform.windows.size(), 3u);
}

// A Title key replaces the default even when it is empty; a missing key or an empty file keeps
// Keystrip.
TEST_F(StartupTest, TheTitleComesFromTheConfigurationOrStaysKeystrip) {
    struct Case {
        const char* config;
        const char* title;
    } cases[] = {
        {"[Keystrip]\nTitle=My bar\n", "My bar"},
        {"[Keystrip]\nSleep=1\n", "Keystrip"},
        {"", "Keystrip"},
        {"[Keystrip]\nTitle=\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        ResetProcessValues();
        platform.files[".\\bar.ini"] = std::string(c.config) + kOneButton;
        EXPECT_EQ(KeystripMain({"bar"}), 0);
        EXPECT_EQ(AppTitle, c.title);
        EXPECT_TRUE(BarWasCreated());
    }
}

// UTF-8 titles whose characters code page 1252 lacks, used by the two tests below.
constexpr char kPrivet[] = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";  // Привет
constexpr char kEllina[] = "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb1";  // Ελληνα

// The window system holds a title as written when code page 1252 lacks some of
// its characters; any other title as read, in the code page.
TEST_F(StartupTest, TheWindowTitleIsTheTitleAsWrittenOnlyWhen1252LacksSomeOfItsCharacters) {
    // The file counts as UTF-8 only when all of it is. A UTF-8 title stays UTF-8 only if 1252
    // lacks some of its characters, so ASCII or 1252-holdable titles go out in the code page. One
    // non-UTF-8 byte anywhere, even in a comment line, makes the whole file code page text.
    struct Case {
        const char* name;
        std::string config;
        std::string appTitle;
        EncodedText windowTitle;
    } cases[] = {
        {"UTF-8, Cyrillic",
         std::string("[Keystrip]\nTitle=") + kPrivet + "\n",
         kPrivet,
         {kPrivet, TextEncoding::Utf8}},
        {"UTF-8, a title that 1252 holds",
         "[Keystrip]\nTitle=Caf\xc3\xa9 \xe2\x82\xac\n",
         "Caf\xc3\xa9 \xe2\x82\xac",
         {"Caf\xc3\xa9 \xe2\x82\xac", TextEncoding::CodePage}},
        {"UTF-8, ASCII", "[Keystrip]\nTitle=My bar\n", "My bar", {"My bar", TextEncoding::CodePage}},
        {"code page 1252", "[Keystrip]\nTitle=Caf\xe9\n", "Caf\xe9", {"Caf\xe9", TextEncoding::CodePage}},
        {"not UTF-8 as a whole: the code page",
         std::string("; caf\xe9\n[Keystrip]\nTitle=") + kPrivet + "\n",
         kPrivet,
         {kPrivet, TextEncoding::CodePage}},
        {"UTF-8, no Title",
         std::string("; ") + kPrivet + "\n",
         "Keystrip",
         {"Keystrip", TextEncoding::CodePage}},
        {"UTF-8, empty Title", "[Keystrip]\nTitle=\n", "", {"", TextEncoding::CodePage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessValues();
        platform.files[".\\bar.ini"] = c.config + kOneButton;
        EXPECT_EQ(KeystripMain({"bar"}), 0);
        EXPECT_EQ(AppTitle, c.appTitle);
        EXPECT_EQ(AppWindowTitle().text, c.windowTitle.text);
        EXPECT_EQ(AppWindowTitle().encoding, c.windowTitle.encoding);
        // A UTF-8 window title is recorded as bar-caption-utf-8, and a code page one as
        // bar-caption.
        const char* line =
            c.windowTitle.encoding == TextEncoding::Utf8 ? "bar-caption-utf-8 " : "bar-caption ";
        EXPECT_NE(platform.Trace().find(line + c.windowTitle.text + "\n"), std::string::npos)
            << platform.Trace();
    }
}

// Bars whose titles 1252 would read alike ("??????") stay apart; one of the
// same title as written is closed.
TEST_F(StartupTest, ATitleAsWrittenTogglesOnlyABarOfThatTitle) {
    // A bar is toggled only when its title matches in both text and encoding. The same bytes held
    // in the code page, or question marks in place of the characters, leave the bar alone, and a
    // new bar starts with UTF-8 caption and app title.
    constexpr TextEncoding kCodePage = TextEncoding::CodePage, kUtf8 = TextEncoding::Utf8;
    struct Case {
        const char* name;
        const char* title;
        std::vector<RecordedWindow> windows;
        int exitCode;
        const char* toggle;
    } cases[] = {
        {"same title",
         kPrivet,
         {{3, "Notepad", "Notepad"}, {7, kPrivet, kBarClass, true, kUtf8}},
         1,
         "bring-forward 7\nclose 7\n"},
        {"a title of other characters", kEllina, {{7, kPrivet, kBarClass, true, kUtf8}}, 0, ""},
        {"a title of question marks", kPrivet, {{7, "??????", kBarClass, true, kCodePage}}, 0, ""},
        {"the same text in the code page is other characters",
         kPrivet,
         {{7, kPrivet, kBarClass, true, kCodePage}},
         0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessValues();
        platform.files[".\\bar.ini"] = std::string("[Keystrip]\nTitle=") + c.title + "\n" + kOneButton;
        platform.windows = c.windows;
        EXPECT_EQ(KeystripMain({"bar"}), c.exitCode);
        // Exit 1 means a running bar was toggled and no bar was created, so the trace holds only
        // the toggle.
        if (c.exitCode == 1) {
            EXPECT_EQ(platform.Trace(), c.toggle);
            continue;
        }
        EXPECT_EQ(platform.Trace().find("bring-forward"), std::string::npos) << platform.Trace();
        EXPECT_EQ(platform.Trace().find("close "), std::string::npos) << platform.Trace();
        const std::string title = c.title;
        EXPECT_NE(platform.Trace().find("bar-caption-utf-8 " + title + "\napp-title-utf-8 " + title + "\n"),
                  std::string::npos)
            << platform.Trace();
    }
}

// A KeystripError raised while the bar runs is shown with the bar's title and a trailing period as
// the last trace line, and the run still exits 0.
TEST_F(StartupTest, AnErrorOfTheBarIsShownWithTheTitleAndExits0) {
    platform.files[".\\bar.ini"] = std::string("[Keystrip]\nTitle=Tools\n") + kOneButton;
    platform.UserDoes([] { throw KeystripError("Unable to write to .\\bar.ini"); });
    EXPECT_EQ(KeystripMain({"bar"}), 0);
    const std::string& trace = platform.Trace();
    const std::string shown = "exception Tools: Unable to write to .\\bar.ini.\n";
    ASSERT_GE(trace.size(), shown.size()) << trace;
    EXPECT_EQ(trace.substr(trace.size() - shown.size()), shown) << trace;
}

// Only KeystripError is caught, so a std::logic_error leaves KeystripMain.
TEST_F(StartupTest, OtherExceptionsAreNotCaught) {
    platform.files[".\\bar.ini"] = kOneButton;
    platform.UserDoes([] { throw std::logic_error("not ours"); });
    EXPECT_THROW(KeystripMain({"bar"}), std::logic_error);
}

}  // namespace
}  // namespace keystrip
