// One connection to the Wayland compositor: its globals, the seat, and what
// happens when the connection fails.
//
// Every service that speaks to the compositor is handed this session; none
// opens a connection of its own. A lost connection or a protocol error is
// reported once on standard error; from then on the session refuses every
// request (Lost), so the services do nothing rather than wait on a dead socket.
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct zwp_virtual_keyboard_manager_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_data_control_manager_v1;

namespace keystrip::wayland {

class Session {
public:
    // Connects to the compositor that WAYLAND_DISPLAY names and reads its globals.
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // True once connected and while the connection holds.
    bool Usable() const { return display_ != nullptr && !lost_; }
    // The protocols the bar needs for typing and targeting that the compositor
    // does not offer (all of them without a connection).
    std::vector<std::string> MissingProtocols() const;

    wl_display* Display() const { return display_; }
    wl_seat* Seat() const { return seat_; }
    // True once the seat has said it has a keyboard.
    bool SeatHasKeyboard() const { return seatKeyboard_; }
    zwp_virtual_keyboard_manager_v1* VirtualKeyboards() const { return virtualKeyboards_; }
    // Binds the toplevel manager: it lists the toplevels at once, so its user
    // binds it when ready to listen. Null where it is not offered.
    zwlr_foreign_toplevel_manager_v1* BindToplevels();
    // Null where the compositor offers no data control.
    zwlr_data_control_manager_v1* DataControl() const { return dataControl_; }

    // Sends the requests made so far. False once the connection is lost.
    bool Flush();
    // Handles the events that have come, without waiting. False once the connection is lost.
    bool Pump();
    // Handles events until done() or the time is up (the bar ends on a signal
    // meanwhile); what done() last said.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Returns once the compositor has handled every request sent before, or the
    // time is up: false then, or when the connection is lost.
    bool Roundtrip(std::chrono::milliseconds timeout = std::chrono::seconds(2));

    // For the registry's listener.
    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version);
    static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);

private:
    // Notes a failed connection once; true while it holds.
    bool Check();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwp_virtual_keyboard_manager_v1* virtualKeyboards_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* toplevels_ = nullptr;
    zwlr_data_control_manager_v1* dataControl_ = nullptr;
    uint32_t toplevelsName_ = 0;  // the registry's name of the toplevel manager, 0 when none
    uint32_t toplevelsVersion_ = 0;
    bool seatKeyboard_ = false;
    bool lost_ = false;
    bool abandoned_ = false;  // where a sync answered too late writes
};

// The foreign toplevel protocol's version the bar speaks.
inline constexpr uint32_t kToplevelVersion = 3;

}  // namespace keystrip::wayland
