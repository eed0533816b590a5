#include "platform/wayland/session/wayland_session.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data-control-client.h"
#include "foreign-toplevel-client.h"
#include "platform/x11/session/termination.h"
#include "virtual-keyboard-client.h"

namespace keystrip::wayland {
namespace {

// The seat's version with the keymap and the keyboard's release request.
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kDataControlVersion = 1;
// How long a full socket is waited for, each time, and how many times.
constexpr int kFlushWaitMs = 200;
constexpr int kFlushTries = 25;
// How often a wait looks for events: well below a key's time to travel.
constexpr auto kWaitStep = std::chrono::milliseconds(1);

const wl_registry_listener kRegistryListener = {&Session::OnGlobal, &Session::OnGlobalRemove};

// The seat tells its capabilities once bound, before any other user could listen.
const wl_seat_listener kSeatListener = {
    [](void* data, wl_seat*, uint32_t capabilities) {
        *static_cast<bool*>(data) = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    },
    [](void*, wl_seat*, const char*) {},
};

}  // namespace

Session::Session() {
    display_ = wl_display_connect(nullptr);
    if (!display_) return;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    Roundtrip();
}

Session::~Session() {
    if (!display_) return;
    if (dataControl_) zwlr_data_control_manager_v1_destroy(dataControl_);
    if (toplevels_) zwlr_foreign_toplevel_manager_v1_destroy(toplevels_);
    if (virtualKeyboards_) zwp_virtual_keyboard_manager_v1_destroy(virtualKeyboards_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

void Session::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
    auto* session = static_cast<Session*>(data);
    const auto bind = [&](const wl_interface* type, uint32_t most) {
        return wl_registry_bind(registry, name, type, std::min(version, most));
    };
    // The first seat is the bar's: a compositor with several gives the others
    // to other users at other places.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !session->seat_) {
        session->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
        wl_seat_add_listener(session->seat_, &kSeatListener, &session->seatKeyboard_);
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        session->virtualKeyboards_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
            bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
        session->toplevelsName_ = name;
        session->toplevelsVersion_ = std::min(version, kToplevelVersion);
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        session->dataControl_ = static_cast<zwlr_data_control_manager_v1*>(
            bind(&zwlr_data_control_manager_v1_interface, kDataControlVersion));
    }
}

void Session::OnGlobalRemove(void*, wl_registry*, uint32_t) {}

std::vector<std::string> Session::MissingProtocols() const {
    std::vector<std::string> missing;
    if (!Usable() || !virtualKeyboards_) missing.push_back(zwp_virtual_keyboard_manager_v1_interface.name);
    if (!Usable() || toplevelsName_ == 0) missing.push_back(zwlr_foreign_toplevel_manager_v1_interface.name);
    if (!Usable() || !seat_) missing.push_back(wl_seat_interface.name);
    return missing;
}

zwlr_foreign_toplevel_manager_v1* Session::BindToplevels() {
    if (!toplevels_ && toplevelsName_ != 0 && Usable())
        toplevels_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
            registry_, toplevelsName_, &zwlr_foreign_toplevel_manager_v1_interface, toplevelsVersion_));
    return toplevels_;
}

bool Session::Check() {
    if (lost_) return false;
    const int error = wl_display_get_error(display_);
    if (error == 0) return true;
    lost_ = true;
    uint32_t code = 0;
    const wl_interface* interface = nullptr;
    if (error == EPROTO) {
        wl_display_get_protocol_error(display_, &interface, &code);
        std::fprintf(stderr, "keystrip: the Wayland compositor refused a request (%s error %u)\n",
                     interface ? interface->name : "unknown", code);
    } else {
        std::fprintf(stderr, "keystrip: lost the connection to the Wayland compositor: %s\n",
                     std::strerror(error));
    }
    return false;
}

bool Session::Flush() {
    if (!display_ || !Check()) return false;
    // A full socket takes the rest once the compositor has read some; one that
    // stays full (a compositor that reads nothing) is given up on.
    for (int tries = 0; tries < kFlushTries && wl_display_flush(display_) < 0 && errno == EAGAIN; ++tries) {
        x11::EndIfSignalled();
        pollfd out{wl_display_get_fd(display_), POLLOUT, 0};
        if (poll(&out, 1, kFlushWaitMs) <= 0) break;
    }
    return Check();
}

bool Session::Pump() {
    if (!display_ || !Check()) return false;
    // Everything that has come: one read takes at most a buffer's worth.
    for (;;) {
        while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
        Flush();
        pollfd in{wl_display_get_fd(display_), POLLIN, 0};
        if (poll(&in, 1, 0) <= 0) {
            wl_display_cancel_read(display_);
            break;
        }
        if (wl_display_read_events(display_) < 0) break;
    }
    wl_display_dispatch_pending(display_);
    return Check();
}

bool Session::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    bool result = false;
    x11::WaitUntil([&] { return (result = Pump() && done()) || !Usable(); }, timeout,
                   x11::WaitStep{kWaitStep});
    return result;
}

bool Session::Roundtrip(std::chrono::milliseconds timeout) {
    if (!Usable()) return false;
    bool done = false;
    static const wl_callback_listener listener = {[](void* data, wl_callback* callback, uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
    }};
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &listener, &done);
    if (WaitUntil([&] { return done; }, timeout)) return true;
    // Not answered in time: the callback must not write to this frame later.
    if (!done) wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(callback), &abandoned_);
    return false;
}

}  // namespace keystrip::wayland
