// Top-level windows through the compositor's toplevel manager: native Wayland
// windows and Xwayland ones alike.
//
// Handles of toplevels carry a tag bit that no X window id has; any other handle
// is an X window of Xwayland (the bar's own, say) and goes to the X11 service,
// which also finds running bars by their window class. A running bar of
// ours that is a layer surface has no such window: it is found, and closed,
// through its channel (posix/bar_channel.h).
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/wayland/windows/toplevels.h"

namespace keystrip::wayland {

class WaylandWindows final : public WindowService {
public:
    // beforeActivation sends the key events typed so far: they belong to the
    // window that had the keyboard. barTitle gives the title (code page 1252) of
    // the bar's own window when it holds the keyboard now, else nothing.
    WaylandWindows(Toplevels& toplevels, WindowService& x11, std::function<void()> beforeActivation,
                   std::function<std::string()> barTitle);

    // Front to back as Toplevels::FrontToBack orders them: the protocol tells no
    // stacking order.
    void EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) override;
    bool IsWindow(WindowHandle window) override;
    // The title in code page 1252, as X11 titles are given to the patterns.
    int TitleLength(WindowHandle window) override;
    std::string Title(WindowHandle window, int maxLength) override;
    // Activates the toplevel on the bar's seat and returns once it is active (bounded).
    void Activate(WindowHandle window) override;
    bool ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) override;
    WindowHandle FindWindow(const std::string& windowClass, const EncodedText& title) override;
    void RequestClose(WindowHandle window) override;
    std::vector<LeadByteRange> LeadByteRanges() override { return {}; }

    // Gives the keyboard back to the toplevel that was active before the bar took
    // it (a bar that never takes it asks for no hand-back).
    void HandBack();

private:
    const Toplevel* ToplevelOf(WindowHandle window) const;
    // The compositor tells that a toplevel is active before Xwayland has moved
    // its own focus away from the bar's window, which would take keys sent now:
    // waits, bounded, until it has.
    void AwaitBarWithoutFocus();

    Toplevels& toplevels_;
    WindowService& x11_;
    std::function<void()> beforeActivation_;
    std::function<std::string()> barTitle_;
    // The channel of a running layer-surface bar that ActivateRunningInstance found.
    std::string runningBar_;
};

}  // namespace keystrip::wayland
