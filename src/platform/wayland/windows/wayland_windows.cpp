#include "platform/wayland/windows/wayland_windows.h"

#include "text/cp1252.h"

namespace keystrip::wayland {
namespace {

static_assert(sizeof(WindowHandle) >= 8, "toplevel handles need more bits than X window ids have");
// X window ids have 29 bits.
constexpr WindowHandle kToplevelTag = WindowHandle{1} << 40;

WindowHandle HandleOf(const Toplevel& toplevel) { return kToplevelTag | toplevel.id; }

}  // namespace

WaylandWindows::WaylandWindows(Toplevels& toplevels, WindowService& x11,
                               std::function<void()> beforeActivation, std::function<bool()> barHasKeyboard)
    : toplevels_(toplevels),
      x11_(x11),
      beforeActivation_(std::move(beforeActivation)),
      barHasKeyboard_(std::move(barHasKeyboard)) {}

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
    toplevels_.Activate(window & ~kToplevelTag);
}

void WaylandWindows::HandBack() {
    toplevels_.Update();
    // The bar took the keyboard when it was clicked, unless the click came
    // without moving the focus: then the active toplevel is the one to type into.
    const Toplevel* target =
        barHasKeyboard_ && barHasKeyboard_() ? toplevels_.ActiveBefore() : toplevels_.Active();
    if (!target) return;
    if (beforeActivation_) beforeActivation_();
    toplevels_.Activate(target->id);
}

bool WaylandWindows::ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) {
    return x11_.ActivateRunningInstance(windowClass, title);
}

WindowHandle WaylandWindows::FindWindow(const std::string& windowClass, const EncodedText& title) {
    return x11_.FindWindow(windowClass, title);
}

void WaylandWindows::RequestClose(WindowHandle window) {
    if ((window & kToplevelTag) == 0) x11_.RequestClose(window);
}

}  // namespace keystrip::wayland
