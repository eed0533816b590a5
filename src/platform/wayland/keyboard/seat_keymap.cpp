#include "platform/wayland/keyboard/seat_keymap.h"

#include <sys/mman.h>
#include <unistd.h>

#include "platform/wayland/keyboard/bar_keymap.h"

namespace keystrip::wayland {
namespace {

const wl_keyboard_listener kKeyboardListener = {
    [](void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size) {
        SeatKeymap::OnKeymap(data, keyboard, format, fd, size);
    },
    [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

}  // namespace

SeatKeymap::SeatKeymap(Session& session, xkb_context* context) : session_(session), context_(context) {
    GetKeyboard();
}

void SeatKeymap::GetKeyboard() {
    if (keyboard_ || !session_.Seat() || !session_.SeatHasKeyboard()) return;
    keyboard_ = wl_seat_get_keyboard(session_.Seat());
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    session_.Roundtrip();
}

SeatKeymap::~SeatKeymap() {
    if (keymap_) xkb_keymap_unref(keymap_);
    if (!keyboard_) return;
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard_);
    else
        wl_keyboard_destroy(keyboard_);
}

void SeatKeymap::OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* self = static_cast<SeatKeymap*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            std::string text(static_cast<const char*>(mapped), size);
            munmap(mapped, size);
            // The text ends with its terminating zero.
            while (!text.empty() && text.back() == '\0') text.pop_back();
            if (!IsBarKeymap(text)) ++self->announcements_;
            if (!IsBarKeymap(text) && text != self->text_) {
                self->text_ = std::move(text);
                self->textChanged_ = true;
            }
        }
    }
    close(fd);
}

xkb_keymap* SeatKeymap::Keymap() {
    session_.Pump();
    GetKeyboard();
    if (keymap_ && !textChanged_) return keymap_;
    xkb_keymap* compiled = nullptr;
    if (!text_.empty())
        compiled = xkb_keymap_new_from_string(context_, text_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!compiled) {
        const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
        compiled = xkb_keymap_new_from_names(context_, &us, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    textChanged_ = false;
    if (compiled) {
        if (keymap_) xkb_keymap_unref(keymap_);
        keymap_ = compiled;
    }
    return keymap_;
}

}  // namespace keystrip::wayland
