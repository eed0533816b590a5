#include "platform/wayland/choose_services.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/wayland/bar/bar_globals.h"
#include "platform/wayland/bar/layer_bar.h"
#include "platform/wayland/clipboard/data_control.h"
#include "platform/wayland/keyboard/seat_keymap.h"
#include "platform/wayland/keyboard/virtual_keyboard.h"
#include "platform/wayland/keyboard/wayland_keyboard.h"
#include "platform/wayland/session/wayland_session.h"
#include "platform/wayland/wayland_system.h"
#include "platform/wayland/windows/toplevels.h"
#include "platform/wayland/windows/wayland_windows.h"
#include "platform/x11/session/client_messages.h"
#include "platform/x11/session/focus.h"
#include "platform/x11/session/timeouts.h"
#include "platform/x11/session/x11_session.h"
#include "platform/x11/windows/x11_windows.h"

namespace keystrip::wayland {
namespace {

// KEYSTRIP_BACKEND=x11 keeps the bar on X11; otherwise a Wayland session
// (WAYLAND_DISPLAY set, or KEYSTRIP_BACKEND=wayland) asks for the Wayland services.
bool WaylandWanted(bool quiet = false) {
    const char* backend = std::getenv("KEYSTRIP_BACKEND");
    if (backend && std::strcmp(backend, "x11") == 0) return false;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display && *display) return true;
    if (backend && std::strcmp(backend, "wayland") == 0 && !quiet) {
        std::fprintf(stderr, "keystrip: WAYLAND_DISPLAY is not set; the bar reaches only X11 windows\n");
    }
    return false;
}

// KEYSTRIP_BAR=x11 keeps the bar's window on X11 (in Xwayland) where the
// compositor offers layer surfaces.
bool LayerBarWanted() {
    const char* bar = std::getenv("KEYSTRIP_BAR");
    return !(bar && std::strcmp(bar, "x11") == 0);
}

// The title of the bar's window that holds the X input focus; empty when the
// focus is elsewhere.
std::string TitleOfFocusedBar(x11::X11Session& x11) {
    if (!x11.Connected()) return {};
    const Window client = x11::FocusedClient(x11);
    if (client == None || !x11.IsOwnWindow(client)) return {};
    return x11::WindowTitle(x11, client);
}

// Returns once the X client that has the focus, where it answers pings, has read
// every event sent to it before: Xwayland's clients read keys with the map they
// last fetched.
void ConfirmXDelivery(x11::X11Session& x11) {
    if (!x11.Connected()) return;
    const Window client = x11::FocusedClient(x11);
    if (client == None || x11.IsOwnWindow(client) || !x11::AnswersPing(x11, client)) return;
    x11::PingClient(x11, client, x11::timeouts::kWindowManager);
}

}  // namespace

// Everything the Wayland services need, made and ended in order.
class WaylandServices {
public:
    explicit WaylandServices(x11::X11Platform& x11)
        : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)),
          seat_(session_, context_),
          virtualKeyboard_(session_, context_),
          toplevels_(session_),
          clipboard_(session_),
          windows_(
              toplevels_, *x11.Services().windows, [this] { keyboard_.SendHeld(); },
              [&x11] { return TitleOfFocusedBar(x11.Session()); }),
          keyboard_(
              session_, seat_, virtualKeyboard_, [this] { windows_.HandBack(); },
              [&x11] { ConfirmXDelivery(x11.Session()); }),
          system_(*x11.Services().system, clipboard_, [this] { keyboard_.SendHeld(); }) {
        if (!LayerBarWanted() || !session_.Usable()) return;
        barGlobals_ = std::make_unique<BarGlobals>(session_);
        if (!barGlobals_->Usable()) {
            barGlobals_.reset();
            return;
        }
        // The dialogs are FLTK's on X: the bar's loop handles their connection too.
        layerBar_ = std::make_unique<LayerBar>(
            *barGlobals_, [] { return fl_display ? ConnectionNumber(fl_display) : -1; },
            [] { Fl::wait(0.0); });
        layerBar_->SetOtherBar(x11.Services().bar);
    }
    ~WaylandServices() {
        layerBar_.reset();
        barGlobals_.reset();
        keyboard_.GiveBack();
        if (context_) xkb_context_unref(context_);
    }

    Session& TheSession() { return session_; }
    Platform Services(x11::X11Platform& x11) {
        Platform platform = x11.Services();
        platform.keyboard = &keyboard_;
        platform.system = &system_;
        platform.windows = &windows_;
        if (layerBar_) platform.bar = layerBar_.get();
        return platform;
    }
    void GiveBack() { keyboard_.GiveBack(); }
    bool HasLayerBar() const { return layerBar_ != nullptr; }

private:
    Session session_;
    xkb_context* context_;
    SeatKeymap seat_;
    VirtualKeyboard virtualKeyboard_;
    Toplevels toplevels_;
    DataControl clipboard_;
    WaylandWindows windows_;
    WaylandKeyboard keyboard_;
    WaylandSystem system_;
    std::unique_ptr<BarGlobals> barGlobals_;  // where the bar is a layer surface
    std::unique_ptr<LayerBar> layerBar_;
};

bool WaylandSessionWanted() { return WaylandWanted(true); }

bool LinuxServices::HasLayerBar() const { return wayland_ && wayland_->HasLayerBar(); }

LinuxServices::LinuxServices(x11::X11Platform& x11) : x11_(x11) {
    if (!WaylandWanted()) return;
    auto services = std::make_unique<WaylandServices>(x11_);
    if (!services->TheSession().Usable()) {
        std::fprintf(
            stderr,
            "keystrip: cannot connect to the Wayland compositor \"%s\"; the bar reaches only X11 windows\n",
            std::getenv("WAYLAND_DISPLAY"));
        return;
    }
    const std::vector<std::string> missing = services->TheSession().MissingProtocols();
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
        std::fprintf(stderr,
                     "keystrip: the Wayland compositor does not offer %s; the bar reaches only X11 windows "
                     "on this desktop\n",
                     names.c_str());
        return;
    }
    wayland_ = std::move(services);
}

LinuxServices::~LinuxServices() = default;

Platform LinuxServices::Services() { return wayland_ ? wayland_->Services(x11_) : x11_.Services(); }

void LinuxServices::GiveBack() {
    x11_.Keyboard().GiveBack();
    if (wayland_) wayland_->GiveBack();
}

}  // namespace keystrip::wayland
