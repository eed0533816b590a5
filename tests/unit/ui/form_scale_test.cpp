// Scaled displays: the bar's sizes, given at 96 pixels per inch, grow with the
// pixels per inch of the form's screen; at 96 nothing changes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "bar_fixture.h"
#include "ui/form_scale.h"
#include "ui/main_form.h"

namespace keystrip {
namespace {

TEST(FormScaleTest, LengthsGrowInProportionRoundedHalfAwayFromZero) {
    struct Case {
        std::int64_t length;
        int pixelsPerInch;
        int scaled;
    } cases[] = {
        {50, 96, 50},
        {50, 120, 63},  // 62.5
        {50, 144, 75},
        {50, 192, 100},
        {4, 120, 5},
        {4, 144, 6},
        {4, 192, 8},
        {3, 144, 5},  // 4.5
        {-3, 144, -5},
        {0, 192, 0},
        {164, 144, 246},
        {235, 144, 353},  // 352.5
        {7, 72, 5},       // 5.25: fewer pixels per inch shrink
        {INT_MAX, 192, INT_MAX},
        {INT_MIN, 192, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MAX, INT_MIN},
        {std::int64_t{INT_MAX} + 1, 96, INT_MAX},
        {std::int64_t{INT_MIN} - 1, 96, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " at " + std::to_string(c.pixelsPerInch));
        EXPECT_EQ(ScaledLength(c.length, c.pixelsPerInch), c.scaled);
    }
}

TEST(FormScaleTest, ARectangleScalesItsCornerAndItsSize) {
    struct Case {
        int pixelsPerInch;
        PixelRect scaled;
    } cases[] = {
        {96, {120, 159, 284, 394}},
        {144, {180, 239, 426, 592}},  // 238.5 and 352.5 round up
        {192, {240, 318, 568, 788}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerInch);
        const PixelRect rect = ScaledRect(kDesignedFormRect, c.pixelsPerInch);
        EXPECT_EQ(rect.left, c.scaled.left);
        EXPECT_EQ(rect.top, c.scaled.top);
        EXPECT_EQ(rect.right, c.scaled.right);
        EXPECT_EQ(rect.bottom, c.scaled.bottom);
    }
    const PixelRect wide = ScaledRect({INT_MIN, 0, INT_MAX, 10}, 192);
    EXPECT_EQ(wide.left, INT_MIN);
    EXPECT_EQ(wide.right, INT_MAX);
    EXPECT_EQ(wide.bottom, 20);
}

class ScaledBarTest : public BarTest {
protected:
    std::string FirstLine(const std::string& prefix) const {
        for (const std::string& line : Lines())
            if (line.rfind(prefix, 0) == 0) return line;
        return "";
    }
};

// Captions measure 8 pixels per letter and 16 high in the default font at 96
// pixels per inch, in proportion at others.
TEST_F(ScaledBarTest, ButtonSizeCaptionMarginsAndTheDesignedFormFollowTheFormsScreen) {
    struct Case {
        const char* name;
        int pixelsPerInch;
        const char* config;
        const char* designed;  // the placement of the scaled designed form, or "" when none
        int width;
        int height;
    } cases[] = {
        {"96: nothing changes", 96, "[Keystrip]\nButtonSize=50\n[Button1]\nCaption=A\nInsertText=a\n", "", 50,
         50},
        {"144: ButtonSize", 144, "[Keystrip]\nButtonSize=50\n[Button1]\nCaption=A\nInsertText=a\n",
         "bar-placement flags=0 show=0 min=-1,-1 max=-1,-1 normal=180,239,426,592\n", 75, 75},
        {"192: ButtonSize", 192, "[Keystrip]\nButtonSize=50\n[Button1]\nCaption=A\nInsertText=a\n",
         "bar-placement flags=0 show=0 min=-1,-1 max=-1,-1 normal=240,318,568,788\n", 100, 100},
        // 14 letters of 12 pixels and 24 high at 144, and 6 pixels of margins.
        {"144: a caption's extent and margins", 144,
         "[Button1]\nCaption=Fourteen chars\nInsertText=a\n[Button2]\nCaption=A\nInsertText=b\n",
         "bar-placement flags=0 show=0 min=-1,-1 max=-1,-1 normal=180,239,426,592\n", 174, 30},
        {"192: a caption's extent and margins", 192, "[Button1]\nCaption=Fourteen chars\nInsertText=a\n",
         "bar-placement flags=0 show=0 min=-1,-1 max=-1,-1 normal=240,318,568,788\n", 232, 40},
        {"120: margins of 5", 120, "[Button1]\nCaption=A\nInsertText=a\n",
         "bar-placement flags=0 show=0 min=-1,-1 max=-1,-1 normal=150,199,355,493\n", 15, 25},
        {"a platform that gives no usable value scales nothing", 0,
         "[Keystrip]\nButtonSize=50\n[Button1]\nCaption=A\nInsertText=a\n", "", 50, 50},
        {"nor does a negative one", -192, "[Keystrip]\nButtonSize=50\n[Button1]\nCaption=A\nInsertText=a\n",
         "", 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        p.ClearTrace();
        p.formPixelsPerInch = c.pixelsPerInch;
        UseConfig(c.config);
        RunMainForm();
        // The scaled designed form is placed hidden before the first button comes.
        std::string placedFirst;
        for (const std::string& line : Lines()) {
            if (line.rfind("button-add", 0) == 0) break;
            if (line.rfind("bar-placement", 0) == 0) placedFirst += line + "\n";
        }
        EXPECT_EQ(placedFirst, c.designed);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(FirstLine("button-bounds 0 "), "button-bounds 0 0,0 " + size);
    }
}

// Windows reports the new screen, then gives the form the rectangle it suggests.
TEST_F(ScaledBarTest, MovingToAScreenOfOtherPixelsPerInchSizesAndLaysOutTheButtonsAgain) {
    UseConfig(
        "[Keystrip]\nButtonSize=40\n[Button1]\nCaption=A\nInsertText=a\n[Button2]\nCaption=B\nInsertText=b\n"
        "[Button3]\nCaption=Eleven char\nInsertText=c\n");
    p.UserMovesBarToScreen(192, {1300, 200, 1628, 670});
    p.UserClicks(2);
    p.UserMovesBarToScreen(192, {1300, 200, 1628, 670});
    p.UserMovesBarToScreen(96, {300, 200, 464, 435});
    RunMainForm();
    EXPECT_EQ(TraceBetween("user screen", "user close"),
              // 40 at 96 becomes 80; "Eleven char" measures 176 by 32 and 8 more each way.
              "user screen 192 normal=1300,200,1628,670\n"
              "button-bounds 0 0,0 184x80\nbutton-bounds 1 0,80 184x80\nbutton-bounds 2 0,160 184x80\n"
              // The suggested size: 328 wide holds one column of 184.
              "button-bounds 0 0,0 184x80\nbutton-bounds 1 0,80 184x80\nbutton-bounds 2 0,160 184x80\n"
              "user click 2\n"
              "sleep 0\ndown 0x12 0x38\ndown 0x09 0x0f\nup 0x09 0x0f\nup 0x12 0x38\n"
              "sleep 0\ndown 0x43 0x2e\nup 0x43 0x2e\n"
              // The same screen again: nothing to do but the size, which has not changed.
              "user screen 192 normal=1300,200,1628,670\n"
              // Back at 96: 92 by 40, three columns in the 328 the form still has,
              // then one in the 164 it is given.
              "user screen 96 normal=300,200,464,435\n"
              "button-bounds 0 0,0 92x40\nbutton-bounds 1 92,0 92x40\nbutton-bounds 2 184,0 92x40\n"
              "button-bounds 0 0,0 92x40\nbutton-bounds 1 0,40 92x40\nbutton-bounds 2 0,80 92x40\n");
    EXPECT_EQ(ButtonCount, 0);
}

TEST_F(ScaledBarTest, AReportBeforeTheBarIsBuiltOrAfterItClosedChangesNothing) {
    UseConfig("[Keystrip]\nButtonSize=40\n[Button1]\nCaption=A\nInsertText=a\n");
    p.UserClosesBar();
    RunMainForm();
    const std::size_t before = p.Trace().size();
    // A report that reaches a closed form, as one from a window system would.
    p.formPixelsPerInch = 192;
    TKeystripMainForm form;
    form.OnPixelsPerInchChanged();
    EXPECT_EQ(p.Trace().size(), before);
    EXPECT_EQ(ButtonWidth, 40);
}

}  // namespace
}  // namespace keystrip
