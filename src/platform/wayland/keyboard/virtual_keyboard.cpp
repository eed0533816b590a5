#include "platform/wayland/keyboard/virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>

#include "virtual-keyboard-client.h"

namespace keystrip::wayland {
namespace {

// Evdev numbers are XKB keycodes less 8.
constexpr xkb_keycode_t kEvdevOffset = 8;

uint32_t NowMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

VirtualKeyboard::VirtualKeyboard(Session& session, xkb_context* context)
    : session_(session), context_(context) {
    if (Keyboard()) session_.Roundtrip();
}

VirtualKeyboard::~VirtualKeyboard() {
    ReleaseAll();
    if (keyboard_ && session_.Usable()) {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
        session_.Flush();
    }
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
}

zwp_virtual_keyboard_v1* VirtualKeyboard::Keyboard() {
    if (!keyboard_ && session_.Usable() && session_.VirtualKeyboards() && session_.Seat())
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(session_.VirtualKeyboards(),
                                                                            session_.Seat());
    return keyboard_;
}

bool VirtualKeyboard::SetKeymap(const std::string& text) {
    if (!Keyboard()) return false;
    xkb_keymap* keymap = xkb_keymap_new_from_string(context_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    const int fd = memfd_create("keystrip-keymap", MFD_CLOEXEC);
    const auto size = text.size() + 1;  // with its terminating zero
    if (fd < 0 || write(fd, text.c_str(), size) != static_cast<ssize_t>(size)) {
        if (fd >= 0) close(fd);
        xkb_keymap_unref(keymap);
        return false;
    }
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<uint32_t>(size));
    close(fd);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = xkb_state_new(keymap_);
    // A key held across the change (Shift around characters, say) still holds its
    // modifier: the compositor keeps the keys down, and so does this state.
    for (xkb_keycode_t keycode : down_) xkb_state_update_key(state_, keycode, XKB_KEY_DOWN);
    SendModifiers();
    return session_.Usable();
}

void VirtualKeyboard::Key(xkb_keycode_t keycode, bool pressed) {
    if (!keyboard_ || !state_ || !session_.Usable()) return;
    if (pressed == (down_.count(keycode) != 0)) {
        // A key pressed twice is released between: the compositor counts presses.
        if (!pressed) return;
        Key(keycode, false);
    }
    zwp_virtual_keyboard_v1_key(keyboard_, NowMilliseconds(), keycode - kEvdevOffset,
                                pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (pressed)
        down_.insert(keycode);
    else
        down_.erase(keycode);
    const auto changed = xkb_state_update_key(state_, keycode, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    if (changed & (XKB_STATE_MODS_DEPRESSED | XKB_STATE_MODS_LATCHED | XKB_STATE_MODS_LOCKED |
                   XKB_STATE_LAYOUT_EFFECTIVE))
        SendModifiers();
}

void VirtualKeyboard::SendModifiers() {
    if (!keyboard_ || !state_) return;
    zwp_virtual_keyboard_v1_modifiers(keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
}

void VirtualKeyboard::ReleaseAll() {
    if (!keyboard_ || !session_.Usable()) {
        down_.clear();
        return;
    }
    while (!down_.empty()) Key(*down_.rbegin(), false);
    if (state_) {
        xkb_state_unref(state_);
        state_ = xkb_state_new(keymap_);
        SendModifiers();
    }
    session_.Flush();
}

}  // namespace keystrip::wayland
