#include "app/startup.h"

#include "app/press_command.h"
#include "config/config_file.h"
#include "config/keystrip_error.h"
#include "platform/platform.h"
#include "ui/exception_display.h"
#include "ui/main_form.h"

namespace keystrip {
namespace {

constexpr int kExitNormal = 0;
constexpr int kExitRunningBarClosed = 1;
constexpr int kExitConfigNotFound = 2;
constexpr int kExitUsage = 3;

bool IsPathSeparator(char c, PathStyle style) {
    return c == '\\' || c == ':' || (style == PathStyle::Posix && c == '/');
}

// The text after the last separator of a path.
std::string FileNamePart(const std::string& path, PathStyle style) {
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1], style)) --start;
    return path.substr(start);
}

void ShowStartupError(const std::string& text) { ThePlatform().dialogs->ShowMessageBox(AppTitle, text); }

// A bar of the same title is running: bring it forward and ask it to close.
bool ToggledRunningBar() {
    WindowService& windows = *ThePlatform().windows;
    const EncodedText title = AppWindowTitle();
    if (!windows.ActivateRunningInstance(kMainFormClassName, title)) return false;
    if (WindowHandle bar = windows.FindWindow(kMainFormClassName, title)) windows.RequestClose(bar);
    return true;
}

}  // namespace

int KeystripMain(const std::vector<std::string>& arguments) {
    if (arguments.size() == 3 && arguments[1] == kPressOption)
        return PressCommand(arguments[0], arguments[2]);
    if (arguments.size() != 1) {
        FileService& files = *ThePlatform().files;
        ShowStartupError("Usage: " + FileNamePart(files.ProgramPath(), files.Style()) + "<configuration>");
        return kExitUsage;
    }
    // The one reader of the process: it lives until the process ends.
    ConfigFile = LocateConfigFile(arguments[0]).release();
    if (ConfigFile == nullptr) {
        ShowStartupError(ConfigNotFoundMessage(arguments[0]));
        return kExitConfigNotFound;
    }
    try {
        ReadAppTitle(*ConfigFile);
        if (ToggledRunningBar()) return kExitRunningBarClosed;
        RunMainForm();
    } catch (const KeystripError& error) {
        ShowExceptionMessage(error.what());
    }
    return kExitNormal;
}

}  // namespace keystrip
