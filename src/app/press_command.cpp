/*
 * Runs the press form: it locates the configuration, reads its title, then asks the bar running
 * under that window title to press the button. Each outcome maps to an exit status, and each
 * failure also writes one line on standard error. The title globals must be read before
 * AppWindowTitle is used, since that title is how the running bar is found.
 */
#include "app/press_command.h"

#include <cstdio>

#include "app/config_start.h"
#include "config/config_file.h"
#include "config/keystrip_error.h"
#include "platform/platform.h"

namespace keystrip {
namespace {

// Matches start-up's not-found status.
constexpr int kExitConfigNotFound = 2;

void WriteLine(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int PressCommand(const std::string& configName, const std::string& button) {
    // Released into the process-wide reader, which is never freed.
    ConfigFile = LocateConfigFile(configName).release();
    if (ConfigFile == nullptr) {
        WriteLine(ConfigNotFoundMessage(configName));
        return kExitConfigNotFound;
    }
    try {
        ReadAppTitle(*ConfigFile);
    } catch (const KeystripError& error) {
        WriteLine(std::string("keystrip: ") + error.what());
        return kExitNoRunningBar;
    }
    const std::string bar = "the bar \"" + Utf8Of(AppWindowTitle()) + "\" of " + ConfigFile->FileName();
    switch (ThePlatform().bar->PressRunningBar(AppWindowTitle(), button)) {
        case PressOutcome::Pressed:
            return kExitPressed;
        case PressOutcome::NoSuchButton:
            WriteLine("keystrip: " + bar + " has no button " + button);
            return kExitNoSuchButton;
        case PressOutcome::NoBar:
            WriteLine("keystrip: " + bar + " is not running");
            return kExitNoRunningBar;
        // Falls out of the switch to the no-answer message below.
        case PressOutcome::NoAnswer:
            break;
    }
    WriteLine("keystrip: " + bar + " did not answer: it ended, or its click did not end in time");
    return kExitNoAnswer;
}

}  // namespace keystrip
