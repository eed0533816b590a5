#include "platform/x11/keyboard/typing_keyboard.h"

#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {
namespace {

constexpr std::string_view kXTestSuffix = " XTEST keyboard";

// The device id of the core keyboard's XTEST keyboard; 0 when there is none.
int FindXTestKeyboard(Display* display) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return 0;
    int major = 2, minor = 0;
    if (XIQueryVersion(display, &major, &minor) != Success) return 0;
    // The core keyboard is the master keyboard paired with the client's pointer.
    int pointer = 0;
    if (!XIGetClientPointer(display, None, &pointer)) return 0;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (!devices) return 0;
    int coreKeyboard = -1;
    for (int i = 0; i < count; ++i) {
        if (devices[i].deviceid == pointer) coreKeyboard = devices[i].attachment;
    }
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        const std::string_view name = device.name ? device.name : "";
        if (device.use == XISlaveKeyboard && device.attachment == coreKeyboard &&
            name.ends_with(kXTestSuffix))
            found = device.deviceid;
    }
    XIFreeDeviceInfo(devices);
    return found;
}

// True when the two maps give every key the same types and keysyms.
bool SameKeys(XkbDescPtr a, XkbDescPtr b) {
    const auto complete = [](XkbDescPtr xkb) {
        return xkb->map && xkb->map->types && xkb->map->key_sym_map && xkb->map->syms && xkb->map->modmap;
    };
    if (!complete(a) || !complete(b)) return false;
    if (a->min_key_code != b->min_key_code || a->max_key_code != b->max_key_code ||
        a->map->num_types != b->map->num_types)
        return false;
    for (int type = 0; type < a->map->num_types; ++type) {
        if (a->map->types[type].num_levels != b->map->types[type].num_levels) return false;
    }
    for (int keycode = a->min_key_code; keycode <= a->max_key_code; ++keycode) {
        const auto code = static_cast<KeyCode>(keycode);
        const XkbSymMapRec& rowA = a->map->key_sym_map[code];
        const XkbSymMapRec& rowB = b->map->key_sym_map[code];
        if (rowA.group_info != rowB.group_info || rowA.width != rowB.width ||
            !std::equal(std::begin(rowA.kt_index), std::end(rowA.kt_index), std::begin(rowB.kt_index)) ||
            a->map->modmap[code] != b->map->modmap[code])
            return false;
        const int count = XkbKeyNumSyms(a, code);
        if (count != XkbKeyNumSyms(b, code) ||
            !std::equal(XkbKeySymsPtr(a, code), XkbKeySymsPtr(a, code) + count, XkbKeySymsPtr(b, code)))
            return false;
    }
    return true;
}

// What a map copy carries, and the parts that tell whether two maps differ.
constexpr unsigned kMapParts = XkbAllMapComponentsMask;
constexpr unsigned kComparedParts = XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask;

int XTestKeyboardOf(Display* display) {
    static const int xtest = FindXTestKeyboard(display);
    return xtest;
}

// Gives the device named in the map's device_spec the whole map (read with
// kMapParts); false when the server refused it.
bool SetWholeMap(Display* display, XkbDescPtr map) {
    ErrorTrap trap(display);
    XkbSetMap(display, kMapParts, map);
    return !trap.Failed();
}

// Gives the device the map of another one; false when the server refused it.
bool CopyMap(Display* display, unsigned from, unsigned to) {
    XkbDescPtr map = XkbGetMap(display, kMapParts, from);
    if (!map) return false;
    map->device_spec = static_cast<unsigned short>(to);
    const bool set = SetWholeMap(display, map);
    XkbFreeKeyboard(map, 0, True);
    return set;
}

// The maps of the core and the XTEST keyboard, and whether they give the keys the same meaning.
// The core keyboard's map is read last, the nearest to the key events that follow:
// Xwayland puts the compositor's keymap on it between any two requests, a server
// grab notwithstanding, and stalls while it compiles one.
struct BothMaps {
    XkbDescPtr typing = nullptr;
    XkbDescPtr core = nullptr;
    BothMaps(Display* display, int xtest)
        : typing(XkbGetMap(display, kComparedParts, static_cast<unsigned>(xtest))),
          core(XkbGetMap(display, kComparedParts, XkbUseCoreKbd)) {}
    ~BothMaps() {
        if (core) XkbFreeKeyboard(core, 0, True);
        if (typing) XkbFreeKeyboard(typing, 0, True);
    }
    BothMaps(const BothMaps&) = delete;
    BothMaps& operator=(const BothMaps&) = delete;
    bool Differ() const { return core && typing && !SameKeys(core, typing); }
};

}  // namespace

void AlignTypingKeyboard(X11Session& session) {
    Display* display = session.RawConnection();
    const int xtest = XTestKeyboardOf(display);
    if (xtest == 0) return;
    // Both maps read at one moment: another bar changing the map in between
    // would make them look different.
    const ServerGrab grab(session);
    if (BothMaps(display, xtest).Differ() && !CopyMap(display, XkbUseCoreKbd, static_cast<unsigned>(xtest)))
        std::fputs("keystrip: the XTEST keyboard could not take the keyboard's map\n", stderr);
}

bool KeepClickMap(X11Session& session, XkbDescPtr& replaced) {
    Display* display = session.RawConnection();
    replaced = nullptr;
    const int xtest = XTestKeyboardOf(display);
    if (xtest == 0) return true;
    const ServerGrab grab(session);
    if (!BothMaps(display, xtest).Differ()) return true;
    replaced = XkbGetMap(display, kMapParts, XkbUseCoreKbd);
    // The core keyboard's own id: the core keyboard alone takes the map back, not the seat's keyboard.
    return replaced && CopyMap(display, static_cast<unsigned>(xtest), replaced->device_spec);
}

void PutMapBack(Display* display, XkbDescPtr map) {
    if (!SetWholeMap(display, map))
        std::fputs("keystrip: the keyboard could not take its new map back after the click\n", stderr);
    XkbFreeKeyboard(map, 0, True);
}

int GroupOfKey(XkbDescPtr xkb, KeyCode keycode, int group) {
    const int groups = XkbKeyNumGroups(xkb, keycode);
    if (groups == 0) return -1;
    if (group < groups) return group;
    const unsigned char info = XkbKeyGroupInfo(xkb, keycode);
    switch (XkbOutOfRangeGroupAction(info)) {
        case XkbRedirectIntoRange: {
            const int redirected = XkbOutOfRangeGroupNumber(info);
            return redirected < groups ? redirected : 0;
        }
        case XkbClampIntoRange:
            return groups - 1;
        default:
            return group % groups;
    }
}

XkbDescPtr ReadKeyRows(Display* display, unsigned mask) {
    return XkbGetMap(display, mask | XkbKeyTypesMask, XkbUseCoreKbd);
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

std::pair<KeySym, KeySym> BoundLevels(XkbDescPtr rows, KeyCode keycode) {
    if (keycode < rows->min_key_code || keycode > rows->max_key_code) return {NoSymbol, NoSymbol};
    const XkbSymMapRec& map = rows->map->key_sym_map[keycode];
    if (XkbNumGroups(map.group_info) != 1 || map.width != 2) return {NoSymbol, NoSymbol};
    const KeySym* syms = XkbKeySymsPtr(rows, keycode);
    return {syms[0], syms[1]};
}

}  // namespace keystrip::x11
