#include "platform/wayland/clipboard/data_control.h"

#include "data-control-client.h"

namespace keystrip::wayland {
namespace {

// The device tells of every offer on the seat; the bar reads none of them, but
// each offer is a new object that must be destroyed.
const zwlr_data_control_device_v1_listener kDeviceListener = {
    [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {},
    [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        if (offer) zwlr_data_control_offer_v1_destroy(offer);
    },
    [](void*, zwlr_data_control_device_v1*) {},
    [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        if (offer) zwlr_data_control_offer_v1_destroy(offer);
    },
};

}  // namespace

DataControl::~DataControl() {
    if (device_ && session_.Usable()) zwlr_data_control_device_v1_destroy(device_);
}

bool DataControl::Empty() {
    if (!Offered() || !session_.Usable()) return false;
    if (!device_) {
        device_ = zwlr_data_control_manager_v1_get_data_device(session_.DataControl(), session_.Seat());
        zwlr_data_control_device_v1_add_listener(device_, &kDeviceListener, this);
    }
    zwlr_data_control_device_v1_set_selection(device_, nullptr);
    // The clipboard is empty for the keys that follow once the compositor has done it.
    return session_.Roundtrip();
}

}  // namespace keystrip::wayland
