// The seat's keymap as the compositor announces it to the bar's own keyboard.
//
// The compositor sends a client the keymap of the seat's active keyboard: after
// the bar has typed, that is the bar's own virtual keyboard, whose keymap is
// recognised (IsBarKeymap) and passed over, so the layout stays the last one
// another keyboard had.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>

#include "platform/wayland/session/wayland_session.h"

namespace keystrip::wayland {

class SeatKeymap {
public:
    SeatKeymap(Session& session, xkb_context* context);
    ~SeatKeymap();
    SeatKeymap(const SeatKeymap&) = delete;
    SeatKeymap& operator=(const SeatKeymap&) = delete;

    // The keymap compiled, the US layout when the seat has announced none; null
    // only when not even that compiles. Owned by this object, valid until the next
    // call (a new keymap may have come).
    xkb_keymap* Keymap();
    // How many keymaps other than the bar's the compositor has announced, the same
    // one again included: after one, the bar's keyboard may have lost the bar's
    // keymap (a compositor may give every keyboard its configured layout anew).
    std::uint64_t Announcements() const { return announcements_; }

    // For the listener.
    static void OnKeymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size);

private:
    // Asks for the seat's keyboard once the seat has one; its keymap comes first.
    void GetKeyboard();

    Session& session_;
    xkb_context* context_;
    wl_keyboard* keyboard_ = nullptr;
    std::string text_;  // as announced, empty until then
    bool textChanged_ = false;
    std::uint64_t announcements_ = 0;
    xkb_keymap* keymap_ = nullptr;
};

}  // namespace keystrip::wayland
