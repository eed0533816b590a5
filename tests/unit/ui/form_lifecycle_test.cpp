// The form's life over the recording platform: the one order of its events on
// every platform, what a close during creation does, and the guard that shows
// an exception of a handler.
#include "ui/form_lifecycle.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/recording/recording_platform.h"

namespace keystrip {
namespace {

using recording::RecordingPlatform;

// Records each event into the platform's trace; a test may act inside one.
class EventProbe final : public FormEvents {
public:
    // Holds only a reference, so the platform must outlive the probe; the fixture declares p
    // before probe for that reason.
    explicit EventProbe(RecordingPlatform& platform) : p_(platform) {}
    // Keyed by the short event name, not the whole recorded line; each action runs after its
    // event's line is recorded, and tests replace or clear entries between cases.
    std::map<std::string, std::function<void()>> inside;  // by event name

    void OnCreate() override { Event("on-create"); }
    // The line carries the visibility, but the lookup key is the bare "on-show", so a test never
    // has to know the detail.
    void OnShow() override { Event("on-show visible=" + std::to_string(p_.IsVisible()), "on-show"); }
    void OnCloseQuery() override { Event("on-close-query"); }
    void OnClose() override { Event("on-close"); }
    void OnDestroy() override { Event("on-destroy"); }
    void OnResize() override { Event("on-resize width=" + std::to_string(p_.OuterWidth()), "on-resize"); }
    void OnButtonClick(int tag) override { Event("on-click " + std::to_string(tag), "on-click"); }

private:
    // Records first and then runs the action, so any lines the action causes follow the event's
    // own line in the trace; with no name given the line itself is the key, which suits events
    // whose line has no detail.
    void Event(const std::string& line, const std::string& name = "") {
        p_.Record(line);
        auto found = inside.find(name.empty() ? line : name);
        if (found != inside.end()) found->second();
    }

    RecordingPlatform& p_;
};

class FormLifecycleTest : public ::testing::Test {
protected:
    // Routes every platform call the lifecycle makes into p; TearDown installs an empty Platform
    // so nothing installed still refers to this fixture's platform once it is destroyed.
    void SetUp() override { InstallPlatform(p.Services()); }
    void TearDown() override { InstallPlatform(Platform{}); }

    // Members initialise in declaration order: probe binds to p and life to probe, so reordering
    // these three would hand out references to members not yet built.
    RecordingPlatform p;
    EventProbe probe{p};
    FormLifecycle life{probe};
};

// The lines every successful run starts with: the bar is created at the designed rectangle, and
// the resize reports its width, 284 - 120 = 164.
constexpr char kCreated[] =
    "bar-create TKeystripMainForm Keystrip flags=0 show=1 min=-1,-1 max=-1,-1 normal=120,159,284,394\n"
    "on-resize width=164\n"  // the size that creation sets, before the form is built
    "on-create\n";

TEST_F(FormLifecycleTest, RunsTheEventsOfARunInOrder) {
    // The button is added from inside on-create, so its line comes after "on-create" and before
    // the show.
    probe.inside["on-create"] = [&] { p.AddButton(0, "A", BarFont{}, ""); };
    // Inputs queued before Run are replayed only after the bar is shown, as the expected trace has
    // them after "bar-show".
    p.UserClicks(0);
    p.UserClicks(1);  // no such button: nothing reaches the form
    p.UserSizesBar(200, 235);
    p.UserMovesBar(300, 200);
    p.UserSizesBar(200, 300);  // height only: still a size change
    // The expected trace ends with a "user close" the test never queued, so the run closes the bar
    // once the queued inputs are used up.
    life.Run();
    EXPECT_EQ(p.Trace(), std::string(kCreated) +
                             "button-add 0 caption=A font=MS Sans Serif,8,,0,0x80000008 hint=\n"
                             "on-show visible=0\n"
                             "bar-show\n"
                             "on-resize width=164\n"
                             "user click 0\n"
                             "on-click 0\n"
                             "user click 1\n"
                             "user size 200x235\n"
                             "on-resize width=200\n"
                             "user move 300,200\n"
                             "user size 200x300\n"
                             "on-resize width=200\n"
                             "user close\n"
                             "on-close-query\n"
                             "on-close\n"
                             "on-destroy\n"
                             "bar-destroy\n");
    // The move sets the corner to 300,200 and the last size 200x300 gives right 500 and bottom
    // 500.
    EXPECT_EQ(recording::PlacementLine(p.bar.placement),
              "flags=0 show=1 min=-1,-1 max=-1,-1 normal=300,200,500,500");
    EXPECT_FALSE(p.bar.exists);
}

TEST_F(FormLifecycleTest, ACloseDuringCreationNeverShowsTheForm) {
    struct Case {
        const char* name;
        std::function<void(RecordingPlatform&, FormLifecycle&)> close;
        // A close during on-create skips show and every queued input; only these lines follow
        // kCreated.
        const char* trace;  // after creation
    } cases[] = {
        {"the form closes itself", [](RecordingPlatform&, FormLifecycle& life) { life.Close(); },
         "bar-close\non-close-query\non-close\non-destroy\nbar-destroy\n"},
        {"another program asks it to close (a message box of creation lets it through)",
         [](RecordingPlatform& p, FormLifecycle&) { p.RequestClose(recording::kRecordedBarHandle); },
         "close 47680\non-close-query\non-close\non-destroy\nbar-destroy\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by both cases, so each case starts from an empty trace.
        p.ClearTrace();
        probe.inside["on-create"] = [&] { c.close(p, life); };
        // This click must never reach the trace, because the form is never shown.
        p.UserClicks(0);
        life.Run();
        EXPECT_EQ(p.Trace(), std::string(kCreated) + c.trace);
        // Drops the click the closed form never used, so the next case starts with an empty input
        // queue.
        p.barInputs.clear();
    }
}

TEST_F(FormLifecycleTest, TheFormClosesOnceHoweverOftenItIsAskedTo) {
    // A second close request from inside on-close is recorded, but the expected trace has no
    // second close query or close event.
    probe.inside["on-close"] = [&] { p.RequestClose(recording::kRecordedBarHandle); };
    p.UserDoes([&] { life.Close(); });
    // Queued after the close, so the loop has already ended when its turn would come.
    p.UserClosesBar();  // never happens: the loop has ended
    life.Run();
    EXPECT_EQ(p.Trace(), std::string(kCreated) +
                             "on-show visible=0\nbar-show\non-resize width=164\n"
                             "bar-close\non-close-query\non-close\nclose 47680\n"
                             "on-destroy\nbar-destroy\n");
}

// An exception of any handler is shown, and the form's life goes on.
TEST_F(FormLifecycleTest, AnExceptionOfAHandlerIsShownAndTheLifeGoesOn) {
    const std::string whole =
        "bar-create TKeystripMainForm Keystrip flags=0 show=1 min=-1,-1 max=-1,-1 normal=120,159,284,394\n"
        "on-resize width=164\n"
        "on-create\n"
        "button-add 0 caption=A font=MS Sans Serif,8,,0,0x80000008 hint=\n"
        "on-show visible=0\n"
        "bar-show\n"
        "on-resize width=164\n"
        "user click 0\n"
        "on-click 0\n"
        "user close\n"
        "on-close-query\n"
        "on-close\n"
        "on-destroy\n"
        "bar-destroy\n";
    for (const char* event :
         {"on-create", "on-show", "on-resize", "on-click", "on-close-query", "on-close", "on-destroy"}) {
        SCOPED_TRACE(event);
        p.ClearTrace();
        // Without this, the throwing action of the previous case would stay installed.
        probe.inside.clear();
        probe.inside["on-create"] = [&] { p.AddButton(0, "A", BarFont{}, ""); };
        p.UserClicks(0);
        // Keeps the earlier action (here only on-create has one) so the button is still added
        // before the throw; operator[] leaves an empty function for the other events, which the if
        // skips.
        auto previous = probe.inside[event];
        probe.inside[event] = [&, previous] {
            if (previous) previous();
            throw std::runtime_error(std::string("Failed in ") + event);
        };
        life.Run();
        // Each time the event comes, its exception is shown once its own lines are done.
        std::string expected;
        std::string due;
        // Builds the expected trace from whole: each line whose first word is the event makes its
        // exception due, and the due line is written before the next line that is not a
        // button-add. For on-create the button-add it causes stays before the exception, and for
        // on-resize, which comes twice, the exception appears twice.
        std::istringstream lines(whole);
        for (std::string line; std::getline(lines, line);) {
            if (!due.empty() && line.rfind("button-add", 0) != 0) expected += std::exchange(due, "");
            expected += line + "\n";
            // A line without a blank has find return npos, so the whole line is its first word.
            if (line.substr(0, line.find(' ')) == event)
                due = std::string("exception Keystrip: Failed in ") + event + ".\n";
        }
        // Flushes an exception still due after the last line.
        expected += due;
        EXPECT_EQ(p.Trace(), expected);
    }
}

TEST_F(FormLifecycleTest, NothingHappensWhenTheFormCannotBeCreated) {
    // Even the queued click leaves no line when creation fails.
    p.formCannotBeCreated = true;
    p.UserClicks(0);
    life.Run();
    EXPECT_EQ(p.Trace(), "");
}

}  // namespace
}  // namespace keystrip
