// A pointer of the seat, for the end-to-end tests of the layer-surface bar: it
// moves and clicks as a user's mouse does, through the compositor's virtual
// pointer (zwlr_virtual_pointer_manager_v1).
//
//   virtual_pointer WIDTH HEIGHT ACTION...
//     WIDTH, HEIGHT   the layout's logical size, which absolute positions are taken in
//     move X Y        moves the pointer to X, Y
//     press B, release B, click B   with the button B: left, right or middle
//     drag X Y        moves to X, Y in steps, as a hand does, while a button is held
//     wait MS         waits that long
//     hold            stays until ended: the seat keeps a pointer meanwhile
// Each action ends once the compositor has handled it.
#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "virtual-pointer-client.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;
// Where the pointer was last moved to.
double pointerX = 0;
double pointerY = 0;

const wl_registry_listener kRegistryListener = {
    [](void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
            seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
            manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    },
    [](void*, wl_registry*, uint32_t) {},
};

uint32_t Now() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool ButtonCode(const char* name, uint32_t& code) {
    if (std::strcmp(name, "left") == 0)
        code = BTN_LEFT;
    else if (std::strcmp(name, "right") == 0)
        code = BTN_RIGHT;
    else if (std::strcmp(name, "middle") == 0)
        code = BTN_MIDDLE;
    else
        return false;
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: virtual_pointer WIDTH HEIGHT (move X Y | press B | release B | click B | "
                 "drag X Y | wait MS | hold)...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const uint32_t width = static_cast<uint32_t>(std::atoi(argv[1]));
    const uint32_t height = static_cast<uint32_t>(std::atoi(argv[2]));
    if (width == 0 || height == 0) return Usage();
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_pointer: no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    // The seat's clients bind their pointers once it has one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const auto moveTo = [&](double x, double y) {
        const auto clamp = [](double v, uint32_t extent) {
            return static_cast<uint32_t>(v < 0 ? 0 : v > extent - 1 ? extent - 1 : v);
        };
        zwlr_virtual_pointer_v1_motion_absolute(pointer, Now(), clamp(x, width), clamp(y, height), width,
                                                height);
        zwlr_virtual_pointer_v1_frame(pointer);
        pointerX = x;
        pointerY = y;
    };
    const auto button = [&](uint32_t code, bool pressed) {
        zwlr_virtual_pointer_v1_button(
            pointer, Now(), code,
            pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    };

    for (int i = 3; i < argc; ++i) {
        const std::string action = argv[i];
        const auto argument = [&](int n) -> const char* { return i + n < argc ? argv[i + n] : nullptr; };
        uint32_t code = 0;
        if ((action == "move" || action == "drag") && argument(1) && argument(2)) {
            const double x = std::atof(argument(1)), y = std::atof(argument(2));
            const int steps = action == "drag" ? 10 : 1;
            const double fromX = pointerX, fromY = pointerY;
            for (int step = 1; step <= steps; ++step) {
                moveTo(fromX + (x - fromX) * step / steps, fromY + (y - fromY) * step / steps);
                wl_display_roundtrip(display);
                if (steps > 1) std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            i += 2;
        } else if ((action == "press" || action == "release" || action == "click") && argument(1) &&
                   ButtonCode(argument(1), code)) {
            if (action != "release") button(code, true);
            if (action == "click") {
                wl_display_roundtrip(display);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            if (action != "press") button(code, false);
            i += 1;
        } else if (action == "wait" && argument(1)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argument(1))));
            i += 1;
        } else if (action == "hold") {
            for (;;) pause();
        } else {
            return Usage();
        }
        wl_display_roundtrip(display);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
