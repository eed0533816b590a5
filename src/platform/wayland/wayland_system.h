// Pauses, the clipboard, launching and the bell on a Wayland desktop: those of
// the X11 service, with the Wayland keyboard's held key events sent first, and
// the clipboard emptied through data control where the compositor offers it.
#pragma once

#include <functional>

#include "platform/platform.h"
#include "platform/wayland/clipboard/data_control.h"

namespace keystrip::wayland {

class WaylandSystem final : public SystemService {
public:
    WaylandSystem(SystemService& x11, DataControl& clipboard, std::function<void()> sendHeldKeys);

    // 0 ms returns at once; more sends the held key events and sleeps.
    void Pause(std::uint32_t milliseconds) override;
    bool OpenClipboard() override { return true; }
    void EmptyClipboard() override;
    void CloseClipboard() override {}
    bool LaunchCommand(const std::string& commandLine) override;
    void BeepExclamation() override;

private:
    SystemService& x11_;
    DataControl& clipboard_;
    std::function<void()> sendHeldKeys_;
};

}  // namespace keystrip::wayland
