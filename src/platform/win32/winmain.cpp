// The Windows entry of the bar.
#include "platform/win32/windows_api.h"

#include "app/startup.h"
#include "platform/command_line.h"
#include "platform/win32/win32_platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    keystrip::win32::InstallWin32Platform();
    // The full line from GetCommandLineA, not WinMain's argument-only string, is split, and the
    // startup's return value becomes the exit code.
    return keystrip::KeystripMain(keystrip::SplitCommandLineArguments(GetCommandLineA()));
}
