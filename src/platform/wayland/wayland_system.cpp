/*
 * Carries out a Wayland bar's pauses, clipboard, launching and bell. Each first sends the key
 * events the Wayland keyboard still holds, so they reach their window before the action takes
 * place, and then mostly hands over to the X11 service.
 */
#include "platform/wayland/wayland_system.h"

#include <chrono>

#include "platform/x11/session/termination.h"

namespace keystrip::wayland {

WaylandSystem::WaylandSystem(SystemService& x11, DataControl& clipboard, std::function<void()> sendHeldKeys)
    : x11_(x11), clipboard_(clipboard), sendHeldKeys_(std::move(sendHeldKeys)) {}

void WaylandSystem::Pause(std::uint32_t milliseconds) {
    // Zero skips the send as well.
    if (milliseconds == 0) return;
    sendHeldKeys_();
    x11::Nap(std::chrono::milliseconds(milliseconds));
}

void WaylandSystem::EmptyClipboard() {
    sendHeldKeys_();
    // Without data control, the X clipboard, which Xwayland passes on.
    if (!clipboard_.Empty()) x11_.EmptyClipboard();
}

bool WaylandSystem::LaunchCommand(const std::string& commandLine) {
    sendHeldKeys_();
    return x11_.LaunchCommand(commandLine);
}

void WaylandSystem::BeepExclamation() {
    sendHeldKeys_();
    x11_.BeepExclamation();
}

}  // namespace keystrip::wayland
