#include "platform/wayland/windows/wayland_windows.h"

#include <chrono>

#include "platform/posix/bar_channel.h"
#include "platform/x11/session/termination.h"
#include "text/cp1252.h"

namespace keystrip::wayland {
namespace {

static_assert(sizeof(WindowHandle) >= 8, "toplevel handles need more bits than X window ids have");
// X window ids have 29 bits.
constexpr WindowHandle kToplevelTag = WindowHandle{1} << 40;
// The handle of the running layer-surface bar found through its channel.
constexpr WindowHandle kRunningBarHandle = WindowHandle{1} << 41;
// How long a second start waits for the running bar to have closed (it saves
// its placement first, and may show why that failed).
constexpr auto kRunningBarCloseWait = std::chrono::seconds(30);

// How long the hand-back waits for the compositor to tell that the bar is active,
// and an activation for Xwayland to take the keyboard from the bar's window.
constexpr auto kBarActivationWait = std::chrono::milliseconds(1000);

WindowHandle HandleOf(const Toplevel& toplevel) { return kToplevelTag | toplevel.id; }

}  // namespace

WaylandWindows::WaylandWindows(Toplevels& toplevels, WindowService& x11,
                               std::function<void()> beforeActivation, std::function<std::string()> barTitle)
    : toplevels_(toplevels),
      x11_(x11),
      beforeActivation_(std::move(beforeActivation)),
      barTitle_(std::move(barTitle)) {}

const Toplevel* WaylandWindows::ToplevelOf(WindowHandle window) const {
    if ((window & kToplevelTag) == 0) return nullptr;
    return toplevels_.Find(window & ~kToplevelTag);
}

void WaylandWindows::EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) {
    toplevels_.Update();
    std::vector<WindowHandle> handles;
    for (const Toplevel* toplevel : toplevels_.FrontToBack()) {
        handles.push_back(HandleOf(*toplevel));
    }
    for (WindowHandle handle : handles) {
        if (!visit(handle)) return;
    }
}

bool WaylandWindows::IsWindow(WindowHandle window) {
    if ((window & kToplevelTag) == 0) return x11_.IsWindow(window);
    toplevels_.Update();
    return ToplevelOf(window) != nullptr;
}

int WaylandWindows::TitleLength(WindowHandle window) {
    if ((window & kToplevelTag) == 0) return x11_.TitleLength(window);
    const Toplevel* toplevel = ToplevelOf(window);
    return toplevel ? static_cast<int>(cp1252::FromUtf8(toplevel->title).size()) : 0;
}

std::string WaylandWindows::Title(WindowHandle window, int maxLength) {
    if ((window & kToplevelTag) == 0) return x11_.Title(window, maxLength);
    const Toplevel* toplevel = ToplevelOf(window);
    if (!toplevel || maxLength <= 0) return {};
    std::string title = cp1252::FromUtf8(toplevel->title);
    if (static_cast<int>(title.size()) > maxLength) title.resize(maxLength);
    return title;
}

void WaylandWindows::Activate(WindowHandle window) {
    if ((window & kToplevelTag) == 0) return x11_.Activate(window);
    toplevels_.Update();
    if (!ToplevelOf(window)) return;
    if (beforeActivation_) beforeActivation_();
    if (toplevels_.Activate(window & ~kToplevelTag)) AwaitBarWithoutFocus();
}

void WaylandWindows::AwaitBarWithoutFocus() {
    if (!barTitle_) return;
    x11::WaitUntil([this] { return barTitle_().empty(); }, kBarActivationWait);
}

void WaylandWindows::HandBack() {
    toplevels_.Update();
    // The bar took the keyboard when it was clicked, unless the click came
    // without moving the focus: then the active toplevel is the one to type into.
    // Xwayland may tell of the bar's focus before the compositor's toplevel
    // manager does: the bar waits, bounded, to be the active toplevel there too.
    const std::string bar = barTitle_ ? barTitle_() : std::string();
    const Toplevel* target = toplevels_.Active();
    if (!bar.empty()) {
        const auto isBar = [&bar](const Toplevel& t) { return cp1252::FromUtf8(t.title) == bar; };
        target = toplevels_.AwaitActive(isBar, kBarActivationWait) ? toplevels_.ActiveBefore() : nullptr;
        if (!target && toplevels_.Active() && !isBar(*toplevels_.Active())) target = toplevels_.Active();
    }
    if (!target) return;
    if (beforeActivation_) beforeActivation_();
    if (toplevels_.Activate(target->id)) AwaitBarWithoutFocus();
}

bool WaylandWindows::ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) {
    // A layer surface lies above the windows already: finding it is all.
    runningBar_ = windowClass == kMainFormClassName ? posix::RunningBar::Find(Utf8Of(title)) : "";
    if (!runningBar_.empty()) return true;
    return x11_.ActivateRunningInstance(windowClass, title);
}

WindowHandle WaylandWindows::FindWindow(const std::string& windowClass, const EncodedText& title) {
    if (windowClass == kMainFormClassName && !runningBar_.empty()) return kRunningBarHandle;
    return x11_.FindWindow(windowClass, title);
}

void WaylandWindows::RequestClose(WindowHandle window) {
    if (window == kRunningBarHandle) {
        if (!runningBar_.empty())
            posix::RunningBar::Request(runningBar_, posix::kCloseRequest, kRunningBarCloseWait);
        return;
    }
    if ((window & kToplevelTag) == 0) x11_.RequestClose(window);
}

}  // namespace keystrip::wayland
