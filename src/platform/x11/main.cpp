// The keystrip program for Linux: the bar on X11, or on a Wayland compositor
// with the services of its own (platform/wayland/choose_services.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/wayland/choose_services.h"
#include "platform/x11/keyboard/key_ledger.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/x11_platform.h"

namespace {

// Without a display there is no message box to show anything in, and no bar.
constexpr int kExitNoDisplay = 4;

int NoDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && name[0] != '\0')
        std::fprintf(stderr, "keystrip: cannot open the X display \"%s\"\n", name);
    else
        std::fprintf(stderr, "keystrip: no X display: DISPLAY is not set\n");
    return kExitNoDisplay;
}

}  // namespace

int main(int argc, char** argv) {
    static keystrip::x11::X11Platform platform;
    // On a Wayland desktop whose compositor takes the bar as a layer surface the
    // bar needs no X display (no Xwayland): its message boxes then go to
    // standard error, as every X service does nothing without a display.
    const bool connected = platform.Connected();
    if (!connected && !keystrip::wayland::WaylandSessionWanted()) return NoDisplay();
    static keystrip::wayland::LinuxServices services(platform);
    if (!connected && !services.HasLayerBar()) return NoDisplay();
    keystrip::InstallPlatform(services.Services());
    keystrip::x11::InstallTerminationHandlers([] { services.GiveBack(); }, keystrip::x11::EmergencyRelease);
    // Spare keycodes that a killed bar left bound serve again.
    keystrip::x11::ReleaseKeysOfEndedBars(platform.Session());
    return keystrip::KeystripMain(std::vector<std::string>(argv + 1, argv + argc));
}
