// Pauses, the CLIPBOARD selection, launching programs and the bell.
#pragma once

#include <X11/Xlib.h>

#include "platform/platform.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

class X11System final : public SystemService {
public:
    explicit X11System(X11Session& session);
    ~X11System() override;

    // 0 ms returns at once; more sends the buffered key events and sleeps.
    void Pause(std::uint32_t milliseconds) override;
    // X has no clipboard lock: opening always succeeds.
    bool OpenClipboard() override;
    // Takes the CLIPBOARD selection with no data and gives it up: nobody owns it then.
    void EmptyClipboard() override;
    void CloseClipboard() override;
    // The command line split into words as Windows splits it, started with
    // posix_spawnp without a shell; false when the program cannot be started.
    bool LaunchCommand(const std::string& commandLine) override;
    void BeepExclamation() override;

private:
    X11Session& session_;
    Window owner_ = None;
};

}  // namespace keystrip::x11
