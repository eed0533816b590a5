// The Wayland clipboard through the compositor's data control, which needs no
// focus: the bar empties it while another window has the keyboard.
#pragma once

#include "platform/wayland/session/wayland_session.h"

struct zwlr_data_control_device_v1;

namespace keystrip::wayland {

class DataControl {
public:
    explicit DataControl(Session& session) : session_(session) {}
    ~DataControl();
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    // True where the compositor offers data control.
    bool Offered() const { return session_.DataControl() != nullptr && session_.Seat() != nullptr; }
    // Leaves the seat's clipboard without content, once the compositor has
    // handled it. False where data control is not offered or the request failed.
    bool Empty();

private:
    Session& session_;
    zwlr_data_control_device_v1* device_ = nullptr;
};

}  // namespace keystrip::wayland
