// keystrip CONFIG --press BUTTON, on the side of the start that asks: which
// argument forms it is, what it asks the platform, and its exit statuses.
#include "app/press_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "config/config_file.h"
#include "platform/recording/recording_platform.h"

namespace keystrip {
namespace {

constexpr char kConfigPath[] = "C:\\Programs\\Keystrip\\bar.ini";

class PressCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPlatform(platform.Services());
        platform.files[kConfigPath] = "[Keystrip]\nTitle=Snippets\n[Button1]\nCaption=Hi\nInsertText=hello\n";
    }
    void TearDown() override {
        NextProcess();
        InstallPlatform(Platform{});
    }
    void NextProcess() {
        delete ConfigFile;
        ConfigFile = nullptr;
        AppTitle = "Keystrip";
        AppTitleAsWritten.clear();
        platform.ClearTrace();
    }
    // Runs the entry; returns its status, with standard error in *error.
    int Run(const std::vector<std::string>& arguments, std::string* error) {
        NextProcess();
        testing::internal::CaptureStderr();
        const int status = KeystripMain(arguments);
        *error = testing::internal::GetCapturedStderr();
        return status;
    }

    recording::RecordingPlatform platform;
};

TEST_F(PressCommandTest, EachOutcomeHasItsStatusAndLine) {
    struct Case {
        PressOutcome outcome;
        int status;
        const char* error;
    } cases[] = {
        {PressOutcome::Pressed, 0, ""},
        {PressOutcome::NoBar, 5,
         "keystrip: the bar \"Snippets\" of C:\\Programs\\Keystrip\\bar.ini is not running\n"},
        {PressOutcome::NoSuchButton, 6,
         "keystrip: the bar \"Snippets\" of C:\\Programs\\Keystrip\\bar.ini has no button Hi there\n"},
        {PressOutcome::NoAnswer, 7,
         "keystrip: the bar \"Snippets\" of C:\\Programs\\Keystrip\\bar.ini did not answer: it ended, or its "
         "click did not end in time\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        platform.runningBarAnswer = c.outcome;
        std::string error;
        EXPECT_EQ(Run({"bar", "--press", "Hi there"}, &error), c.status);
        EXPECT_EQ(error, c.error);
        // The button is passed as given: the running bar decides what it names.
        EXPECT_EQ(platform.Trace(), "press-running-bar Snippets Hi there\n");
    }
}

TEST_F(PressCommandTest, AMissingConfigurationIsReportedOnStandardErrorAndExits2) {
    std::string error;
    EXPECT_EQ(Run({"nothere", "--press", "1"}, &error), 2);
    EXPECT_EQ(error, "Error: could not find configuration file nothere\n");
    // No message box: a script or a key binding would wait for it.
    EXPECT_EQ(platform.Trace(), "");
}

TEST_F(PressCommandTest, EveryOtherFormOfThreeArgumentsIsTheUsage) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"bar", "--Press", "1"},
                                               {"bar", "-press", "1"},
                                               {"--press", "bar", "1"},
                                               {"bar", "1", "--press"},
                                               {"bar", "--press"},
                                               {"bar", "--press", "1", "2"}}) {
        SCOPED_TRACE(arguments.size());
        std::string error;
        EXPECT_EQ(Run(arguments, &error), 3);
        EXPECT_EQ(platform.Trace(), "message-box Keystrip: Usage: keystrip.exe<configuration>\n");
        EXPECT_EQ(error, "");
    }
}

}  // namespace
}  // namespace keystrip
