// The recording platform's bar: what it reports while its message loop plays
// the user's inputs, and how it models placement, visibility and caption extents.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/recording/recording_platform.h"

namespace keystrip::recording {
namespace {

// Records each report into the platform's trace; a close request stops the loop
// unless the test says otherwise.
class SinkProbe final : public BarWindowSink {
public:
    // The platform is held by reference, so every report lands in the platform's own trace,
    // interleaved in call order with what the platform records.
    explicit SinkProbe(RecordingPlatform& platform) : p_(platform) {}
    // When false, the loop goes on after a close request, which the platform then flags as a loop
    // never stopped.
    bool stopOnClose = true;

    void CloseRequested() override {
        p_.Record("reported close");
        // Stopping here ends RunMessageLoop after this report, and any inputs still queued stay
        // unplayed.
        if (stopOnClose) p_.StopMessageLoop();
    }
    // The width is read from the platform when the report arrives, so the trace shows the size the
    // sink would see at that moment.
    void Resized() override { p_.Record("reported size width=" + std::to_string(p_.OuterWidth())); }
    void ButtonClicked(int tag) override { p_.Record("reported click " + std::to_string(tag)); }
    void PixelsPerInchChanged() override {
        p_.Record("reported pixels per inch " + std::to_string(p_.FormPixelsPerInch()));
    }

private:
    RecordingPlatform& p_;
};

// Inputs are queued before the form exists; RunMessageLoop plays them in order, and each user line
// in the trace is followed by whatever the sink reports for it.
TEST(RecordingBar, ReportsWhatHappensToTheFormAsTheWindowSystemWould) {
    RecordingPlatform p;
    SinkProbe sink(p);
    p.UserClicks(0);
    p.UserClicks(1);  // no such button: nothing is reported
    p.UserSizesBar(200, 235);
    p.UserMovesBar(300, 200);
    p.UserSizesBar(200, 300);  // height only: still a size change
    // UserDoes queues any action. PostClose goes through the loop as a close, so the click queued
    // after it is never played.
    p.UserDoes([&] { p.PostClose(); });
    p.UserClicks(0);  // never happens: the posted close comes first and ends the loop
    // Creating the form already reports a size: normal=120,159,284,394 is 164 wide, hence
    // "reported size width=164" before anything is played.
    ASSERT_TRUE(p.CreateForm(sink));
    p.AddButton(0, "A", BarFont{}, "");
    p.ShowForm();
    p.RunMessageLoop();
    p.DestroyForm();
    EXPECT_EQ(
        p.Trace(),
        "bar-create TKeystripMainForm Keystrip flags=0 show=1 min=-1,-1 max=-1,-1 normal=120,159,284,394\n"
        "reported size width=164\n"
        "button-add 0 caption=A font=MS Sans Serif,8,,0,0x80000008 hint=\n"
        "bar-show\n"
        "user click 0\n"
        "reported click 0\n"
        "user click 1\n"
        "user size 200x235\n"
        "reported size width=200\n"
        "user move 300,200\n"
        "user size 200x300\n"
        "reported size width=200\n"
        "bar-close\n"
        "reported close\n"
        "bar-destroy\n");
    // The last size, 200x300, and the move to 300,200 combine into normal=300,200,500,500.
    EXPECT_EQ(PlacementLine(p.bar.placement), "flags=0 show=1 min=-1,-1 max=-1,-1 normal=300,200,500,500");
    EXPECT_FALSE(p.bar.exists);
    // The click behind the posted close is still waiting in barInputs.
    EXPECT_EQ(p.barInputs.size(), 1u);
}

// With nothing queued, the loop plays a user close by itself. A sink that does not stop the loop
// leaves bar-loop-never-stopped after its report instead of the loop running forever.
TEST(RecordingBar, TheUserClosesTheBarWhenNothingIsLeftToDoAndALoopNeverStoppedShows) {
    struct Case {
        bool stopOnClose;
        const char* trace;
    } cases[] = {
        {true, "user close\nreported close\n"},
        {false, "user close\nreported close\nbar-loop-never-stopped\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopOnClose);
        RecordingPlatform p;
        SinkProbe sink(p);
        sink.stopOnClose = c.stopOnClose;
        ASSERT_TRUE(p.CreateForm(sink));
        // The creation lines are dropped, so only what the loop itself produces is compared.
        p.ClearTrace();
        p.RunMessageLoop();
        EXPECT_EQ(p.Trace(), c.trace);
    }
}

TEST(RecordingBar, ACloseRequestToTheBarIsReportedBeforeItReturns) {
    RecordingPlatform p;
    SinkProbe sink(p);
    p.windows = {{7, "Editor", "Edit"}};
    ASSERT_TRUE(p.CreateForm(sink));
    p.ClearTrace();
    // A close request to the bar is delivered to the sink before RequestClose returns, while a
    // request to any other window removes that window from the list.
    p.RequestClose(kRecordedBarHandle);
    p.RequestClose(7);
    EXPECT_EQ(p.Trace(), "close 47680\nreported close\nclose 7\n");
    // Window 7 went away; the remaining entry is the bar, which DestroyForm then removes, leaving
    // the list empty.
    ASSERT_EQ(p.windows.size(), 1u) << "the bar stays until it is destroyed";
    p.DestroyForm();
    EXPECT_TRUE(p.windows.empty());
}

// The form is listed in front of the windows already there, hidden until ShowForm, and taken out
// again by DestroyForm.
TEST(RecordingBar, ListsTheFormAmongTheTopLevelWindowsWhileItExists) {
    RecordingPlatform p;
    SinkProbe sink(p);
    p.windows = {{7, "Editor", "Edit"}};
    ASSERT_TRUE(p.CreateForm(sink));
    p.SetCaption({"Bar", TextEncoding::CodePage});
    ASSERT_EQ(p.windows.size(), 2u);
    EXPECT_EQ(p.windows[0].handle, kRecordedBarHandle);
    EXPECT_EQ(p.windows[0].title, "Bar");
    EXPECT_EQ(p.windows[0].windowClass, "TKeystripMainForm");
    EXPECT_FALSE(p.windows[0].visible);
    EXPECT_EQ(p.FindWindow("TKeystripMainForm", {"Bar", TextEncoding::CodePage}), kRecordedBarHandle);
    p.ShowForm();
    EXPECT_TRUE(p.windows[0].visible);
    p.DestroyForm();
    ASSERT_EQ(p.windows.size(), 1u);
    EXPECT_EQ(p.windows[0].handle, 7u);
}

// A caption or application title in UTF-8 is recorded as written on a line of
// its own name; one in the code page keeps the plain line.
TEST(RecordingBar, RecordsTitlesInTheirEncoding) {
    const std::string privet = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";  // Привет
    // Each case gives the title, the trace lines it must produce and the text that the code-page
    // Title call returns. The UTF-8 title comes back with one "?" per character, six here. The
    // "utf-8 x" case shows that the line name follows the encoding field, not the text.
    struct Case {
        EncodedText title;
        const char* trace;
        const char* codePageTitle;
    } cases[] = {
        {{privet, TextEncoding::Utf8},
         "bar-caption-utf-8 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n"
         "app-title-utf-8 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n",
         "??????"},
        {{"Caf\xe9", TextEncoding::CodePage}, "bar-caption Caf\xe9\napp-title Caf\xe9\n", "Caf\xe9"},
        {{"utf-8 x", TextEncoding::CodePage}, "bar-caption utf-8 x\napp-title utf-8 x\n", "utf-8 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.text);
        RecordingPlatform p;
        SinkProbe sink(p);
        ASSERT_TRUE(p.CreateForm(sink));
        p.ClearTrace();
        p.SetCaption(c.title);
        p.SetApplicationTitle(c.title);
        EXPECT_EQ(p.Trace(), c.trace);
        EXPECT_EQ(p.bar.caption, c.title.text);
        EXPECT_EQ(p.bar.captionEncoding, c.title.encoding);
        EXPECT_EQ(p.applicationTitle.text, c.title.text);
        EXPECT_EQ(p.applicationTitle.encoding, c.title.encoding);
        // FindWindow matches the caption in whichever encoding it was set.
        EXPECT_EQ(p.FindWindow("TKeystripMainForm", c.title), kRecordedBarHandle);
        EXPECT_EQ(p.Title(kRecordedBarHandle, 100), c.codePageTitle);
        p.DestroyForm();
    }
}

// The hidden rectangle 10,20,174,255 is 164 by 235, the size from creation, so the move reports no
// size; the shown one is 100 wide and reports width=100.
TEST(RecordingBar, PlacementHidesShowsAndResizesLikeTheWindowSystem) {
    RecordingPlatform p;
    SinkProbe sink(p);
    ASSERT_TRUE(p.CreateForm(sink));
    p.ClearTrace();
    // The placement starts from the one made at creation, so only the show command and the
    // rectangle differ in what is set.
    WindowPlacement hidden = p.GetPlacement();
    hidden.showCommand = kShowHidden;
    hidden.normalRect = {10, 20, 174, 255};  // moved, same size
    p.SetPlacement(hidden);
    EXPECT_FALSE(p.IsVisible());
    EXPECT_EQ(p.GetPlacement().showCommand, kShowNormal);  // hiding is no show state
    WindowPlacement shown = hidden;
    shown.showCommand = kShowNormal;
    shown.normalRect = {10, 20, 110, 255};
    p.SetPlacement(shown);
    EXPECT_TRUE(p.IsVisible());
    EXPECT_EQ(p.Trace(),
              "bar-placement flags=0 show=0 min=-1,-1 max=-1,-1 normal=10,20,174,255\n"
              "bar-placement flags=0 show=1 min=-1,-1 max=-1,-1 normal=10,20,110,255\n"
              "reported size width=100\n");
}

// Width is the font size per character: the default font (size 8) gives 8 for "A" and 112 for
// fourteen characters, and size 12 gives 12. Height is twice the size, 24. With measureFails set,
// both extents are zero.
TEST(RecordingBar, MeasuresCaptionsByFontSizeAndCanFail) {
    RecordingPlatform p;
    BarFont big;
    big.size = 12;
    EXPECT_EQ(p.MeasureCaption("A", BarFont{}).width, 8);
    EXPECT_EQ(p.MeasureCaption("Fourteen chars", BarFont{}).width, 112);
    EXPECT_EQ(p.MeasureCaption("A", big).width, 12);
    EXPECT_EQ(p.MeasureCaption("A", big).height, 24);
    p.measureFails = true;
    EXPECT_EQ(p.MeasureCaption("A", big).width, 0);
    EXPECT_EQ(p.MeasureCaption("A", big).height, 0);
}

// As Windows does: the new value first, then the suggested rectangle, whose
// size is reported when it differs.
TEST(RecordingBar, ScreenOfOtherPixelsPerInchIsReportedBeforeTheSuggestedSize) {
    RecordingPlatform p;
    SinkProbe sink(p);
    // At 192 the suggested width 328 is twice 164, so it is reported. Going back to 96 at 164 wide
    // changes it again. The third rectangle keeps 164, so only the pixels per inch is reported,
    // and the empty queue then ends in a user close.
    p.UserMovesBarToScreen(192, {1300, 200, 1628, 670});
    p.UserMovesBarToScreen(96, {1300, 200, 1464, 435});
    p.UserMovesBarToScreen(96, {10, 20, 174, 255});
    ASSERT_TRUE(p.CreateForm(sink));
    p.ClearTrace();
    p.RunMessageLoop();
    EXPECT_EQ(p.Trace(),
              "user screen 192 normal=1300,200,1628,670\n"
              "reported pixels per inch 192\n"
              "reported size width=328\n"
              "user screen 96 normal=1300,200,1464,435\n"
              "reported pixels per inch 96\n"
              "reported size width=164\n"
              "user screen 96 normal=10,20,174,255\n"
              "reported pixels per inch 96\n"
              "user close\n"
              "reported close\n");
    // The bar ends at the last suggested rectangle.
    EXPECT_EQ(PlacementLine(p.GetPlacement()), "flags=0 show=1 min=-1,-1 max=-1,-1 normal=10,20,174,255");
}

// Extents scale by the form's pixels per inch over 96: at 144 the 112 by 16 of the default font
// become 168 by 24.
TEST(RecordingBar, CaptionsMeasureInProportionToTheFormsPixelsPerInch) {
    RecordingPlatform p;
    EXPECT_EQ(p.FormPixelsPerInch(), 96);
    p.formPixelsPerInch = 144;
    EXPECT_EQ(p.MeasureCaption("Fourteen chars", BarFont{}).width, 168);
    EXPECT_EQ(p.MeasureCaption("Fourteen chars", BarFont{}).height, 24);
    BarFont largest;
    largest.size = 2147483647;
    p.formPixelsPerInch = 192;
    // At 192 the scaled extents of the largest and smallest int sizes would pass the int range,
    // and they come back clamped to its limits.
    EXPECT_EQ(p.MeasureCaption("AB", largest).width, 2147483647);
    largest.size = -2147483647 - 1;
    EXPECT_EQ(p.MeasureCaption("AB", largest).height, -2147483647 - 1);
}

// When creation fails, nothing is listed and nothing is recorded.
TEST(RecordingBar, AFormThatCannotBeCreatedIsNotListed) {
    RecordingPlatform p;
    SinkProbe sink(p);
    p.formCannotBeCreated = true;
    EXPECT_FALSE(p.CreateForm(sink));
    EXPECT_TRUE(p.windows.empty());
    EXPECT_EQ(p.Trace(), "");
}

}  // namespace
}  // namespace keystrip::recording
