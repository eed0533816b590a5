/*
 * Checks how FindDestinationWindow walks the recording platform's top-level windows in listing
 * order and returns the first whose title matches a pattern, leaving the handle in FoundWindow and
 * the pattern in DestinationPattern. GetWindowTitle and DestinationEnumProc are also called
 * directly. WindowServiceRelay is swapped in as the window service to close a window mid-listing
 * and to log each per-window query. The pattern, compiled regexp and found window are
 * process-wide, so the fixture installs the platform before each test and clears them after.
 */
#include "target/destination_window.h"

#include <gtest/gtest.h>

#include "platform/recording/recording_platform.h"
#include "window_service_relay.h"

namespace keystrip {
namespace {

class DestinationWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPlatform(platform.Services());
        ForgetCodePageLeadBytes();
    }
    // Clears the process-wide lookup state so that a DestinationPattern, DestinationRegexp or
    // FoundWindow left by one test cannot show through in the next test's assertions.
    void TearDown() override {
        InstallPlatform(Platform{});
        ForgetCodePageLeadBytes();
        DestinationPattern.clear();
        DestinationRegexp = TRegexp();
        FoundWindow = 0;
    }

    recording::RecordingPlatform platform;
};

TEST_F(DestinationWindowTest, PatternsAgainstOneEditorWindow) {
    platform.windows = {{7, "Untitled - Editor", "Editor"}};
    // Matching is case-sensitive and unanchored unless anchors are given: "Editor$" finds 7
    // because the title ends in Editor, but "^Editor" does not because it begins with Untitled.
    // "^" matches any title, while "^$" and a lone "$" match only an empty one, so both miss here.
    const struct {
        const char* pattern;
        WindowHandle found;
    } cases[] = {
        {"Editor", 7}, {"^Editor", 0}, {"Editor$", 7}, {"editor", 0}, {"^", 7}, {"^$", 0}, {"$", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each lookup, hit or miss, leaves FoundWindow equal to its result and DestinationPattern
        // equal to the pattern it was given.
        EXPECT_EQ(FindDestinationWindow(c.pattern), c.found);
        EXPECT_EQ(FoundWindow, c.found);
        EXPECT_EQ(DestinationPattern, c.pattern);
    }
}

TEST_F(DestinationWindowTest, FirstMatchInZOrderWins) {
    platform.windows = {
        {1, "", "Shell_TrayWnd"},
        {2, "Keystrip", "TKeystripMainForm"},
        {3, "Notes - Editor", "Editor", false},  // hidden, but listed before the visible one
        {4, "", "Untitled"},
        {5, "Untitled - Editor", "Editor"},
        {6, "Letter - Editor", "Editor"},
    };
    const struct {
        const char* pattern;
        WindowHandle found;
    } cases[] = {
        {"Editor", 3},                      // the topmost of several matches, hidden or not
        {"^Untitled", 5},                   // windows before it are passed over
        {"Letter", 6},    {"Keystrip", 2},  // the bar's own window is not excluded
        {"TKeystrip", 0},                   // only titles count, not classes
        {"^", 1},                           // the first window, titled or not
        {"^$", 1},                          // the first window without a title
        {"$", 1},         {"Calculator", 0},
        {"*Editor", 0},  // a pattern that does not compile matches no window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FindDestinationWindow(c.pattern), c.found);
    }
    // With window 1 gone, window 4 becomes the first untitled window, so "^$" now finds it instead
    // of 1.
    platform.windows.erase(platform.windows.begin());
    EXPECT_EQ(FindDestinationWindow("^$"), 4u);
    // None of the eleven lookups in this test leaves a line in the platform's trace.
    EXPECT_EQ(platform.Trace(), "") << "a lookup has no effect";
}

TEST_F(DestinationWindowTest, EachLookupStartsAfresh) {
    platform.windows = {{1, "Untitled - Editor", "Editor"}, {2, "Calculator", "Calc"}};
    EXPECT_EQ(FindDestinationWindow("Editor"), 1u);
    platform.windows.erase(platform.windows.begin());
    // After a miss, FoundWindow goes back to 0 rather than keeping 1 from the lookup before.
    EXPECT_EQ(FindDestinationWindow("Editor"), 0u);
    EXPECT_EQ(FoundWindow, 0u);
    EXPECT_EQ(FindDestinationWindow("^C"), 2u);
}

TEST_F(DestinationWindowTest, TitlesInADoubleByteCodePage) {
    platform.UseCodePage932();
    // Two windows whose titles hold the bytes 0x82 0xa0 across a character boundary.
    platform.windows = {{1, "\x81\x82\xa0", "A"}, {2, "x\x82\xa0", "B"}};
    // Matching runs by code-page character. In window 1 the bytes 0x82 0xa0 straddle a character
    // boundary, so only window 2 matches.
    EXPECT_EQ(FindDestinationWindow("\x82\xa0"), 2u);
    EXPECT_EQ(FindDestinationWindow("^.\xa0"), 1u) << "\".\" takes the character 0x81 0x82";
    EXPECT_EQ(FindDestinationWindow("^.\x82"), 2u);
}

TEST_F(DestinationWindowTest, GetWindowTitle) {
    platform.windows = {{1, "Untitled - Editor", "Editor", false},
                        {2, "", "Untitled"},
                        {3, std::string("Mail\0Hidden", 11), "Mail"}};
    // A hidden window still yields its title, and window 3's title stops at its NUL byte. Handle 0
    // and an unknown handle both read as empty.
    EXPECT_EQ(GetWindowTitle(1), "Untitled - Editor");
    EXPECT_EQ(GetWindowTitle(2), "");
    EXPECT_EQ(GetWindowTitle(3), "Mail");
    EXPECT_EQ(GetWindowTitle(0), "");
    EXPECT_EQ(GetWindowTitle(99), "") << "not a window";
}

TEST_F(DestinationWindowTest, EnumProcStopsAtAMatchAndRecordsIt) {
    platform.windows = {{1, "Untitled - Editor", "Editor"}, {2, "Calculator", "Calc"}};
    DestinationRegexp = "Calc";
    FoundWindow = 0;
    // DestinationEnumProc returns 1 to keep the enumeration going and 0 to stop it. It sets
    // FoundWindow only when the title matches DestinationRegexp.
    EXPECT_EQ(DestinationEnumProc(1, 0), 1);
    EXPECT_EQ(FoundWindow, 0u);
    EXPECT_EQ(DestinationEnumProc(2, 0), 0);
    EXPECT_EQ(FoundWindow, 2u);
}

TEST_F(DestinationWindowTest, AWindowClosedDuringTheLookupHasAnEmptyTitle) {
    platform.windows = {
        {1, "Inbox - Mail", "Mail"}, {2, "Draft - Editor", "Editor"}, {3, "Untitled", "Editor"}};
    WindowServiceRelay windows(platform);
    // Visiting window 1 closes window 2 before the lookup reads its title, so that title comes
    // back empty and "^$" matches it.
    windows.onVisit = [&](WindowHandle h) {
        if (h == 1) windows.Vanish(2);
    };
    Platform services = platform.Services();
    services.windows = &windows;
    InstallPlatform(services);

    EXPECT_EQ(FindDestinationWindow("^$"), 2u) << "the closed window is searched as untitled";
    EXPECT_EQ(windows.visited, (std::vector<WindowHandle>{1, 2})) << "the enumeration stops at the match";
}

// Each window is asked once whether it is one, and its title is read once: its
// length, then its text, unless it has none.
TEST_F(DestinationWindowTest, ALookupReadsEachTitleOnce) {
    // Window 2 has an empty title, so only its length is read. "Editor" stops at window 3 and
    // never queries window 4, while "Calculator" queries all four.
    platform.windows = {{1, "Inbox - Mail", "Mail"},
                        {2, "", "Untitled"},
                        {3, "Draft - Editor", "Editor"},
                        {4, "Letter - Editor", "Editor"}};
    struct Case {
        const char* pattern;
        const char* queries;
    } cases[] = {
        {"Editor",
         "is-window 1\ntitle-length 1\ntitle 1\n"
         "is-window 2\ntitle-length 2\n"
         "is-window 3\ntitle-length 3\ntitle 3\n"},
        {"Calculator",
         "is-window 1\ntitle-length 1\ntitle 1\n"
         "is-window 2\ntitle-length 2\n"
         "is-window 3\ntitle-length 3\ntitle 3\n"
         "is-window 4\ntitle-length 4\ntitle 4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        WindowServiceRelay windows(platform);
        Platform services = platform.Services();
        services.windows = &windows;
        InstallPlatform(services);
        FindDestinationWindow(c.pattern);
        EXPECT_EQ(windows.queries, c.queries);
    }
}

}  // namespace
}  // namespace keystrip
