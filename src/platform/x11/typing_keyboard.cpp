#include "platform/x11/typing_keyboard.h"

#include <X11/extensions/XInput2.h>

#include <string_view>

#include "platform/x11/x11_display.h"

namespace keystrip::x11 {
namespace {

constexpr std::string_view kXTestSuffix = " XTEST keyboard";

unsigned FindTypingKeyboard(Display* display) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return XkbUseCoreKbd;
    int major = 2, minor = 0;
    if (XIQueryVersion(display, &major, &minor) != Success) return XkbUseCoreKbd;
    // The core keyboard is the master keyboard paired with the client's pointer.
    int pointer = 0;
    if (!XIGetClientPointer(display, None, &pointer)) return XkbUseCoreKbd;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (!devices) return XkbUseCoreKbd;
    int coreKeyboard = -1;
    for (int i = 0; i < count; ++i) {
        if (devices[i].deviceid == pointer) coreKeyboard = devices[i].attachment;
    }
    unsigned found = XkbUseCoreKbd;
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        const std::string_view name = device.name ? device.name : "";
        if (device.use == XISlaveKeyboard && device.attachment == coreKeyboard && name.ends_with(kXTestSuffix))
            found = static_cast<unsigned>(device.deviceid);
    }
    XIFreeDeviceInfo(devices);
    return found;
}

}  // namespace

unsigned TypingKeyboardOf(Display* display) {
    // The bar's own connection asks once; another (the emergency release's) asks anew.
    if (display != TheDisplay()) return FindTypingKeyboard(display);
    static const unsigned device = FindTypingKeyboard(display);
    return device;
}

XkbDescPtr ReadTypingMap(Display* display, unsigned mask) {
    return XkbGetMap(display, mask | XkbKeyTypesMask, TypingKeyboardOf(display));
}

bool SendRows(Display* display, XkbDescPtr rows, KeyCode first, KeyCode last) {
    XkbMapChangesRec request{};
    request.changed = XkbKeySymsMask | XkbKeyTypesMask;
    request.first_type = 0;
    request.num_types = rows->map->num_types;
    request.first_key_sym = first;
    request.num_key_syms = static_cast<unsigned char>(last - first + 1);
    ErrorTrap trap(display);
    XkbChangeMap(display, rows, &request);
    return !trap.Failed();
}

std::vector<KeySym> CoreColumnsOf(XkbDescPtr xkb, int first, int last, int& perKeycode) {
    constexpr int kColumns = 6;
    perKeycode = kColumns;
    std::vector<KeySym> columns;
    columns.reserve(static_cast<std::size_t>(last - first + 1) * kColumns);
    for (int keycode = first; keycode <= last; ++keycode) {
        const auto code = static_cast<KeyCode>(keycode);
        const int groups = keycode >= xkb->min_key_code && keycode <= xkb->max_key_code
                               ? XkbKeyNumGroups(xkb, code)
                               : 0;
        const auto at = [&](int group, int level) -> KeySym {
            if (group >= groups || level >= XkbKeyGroupWidth(xkb, code, group)) return NoSymbol;
            return XkbKeySymEntry(xkb, code, level, group);
        };
        // A key of one group shows it again as the second, as the core map does.
        const int second = groups > 1 ? 1 : 0;
        columns.insert(columns.end(), {at(0, 0), at(0, 1), at(second, 0), at(second, 1), at(0, 2), at(0, 3)});
    }
    return columns;
}

}  // namespace keystrip::x11
