// The bar's virtual keyboard: key events and modifiers with a keymap of the
// bar's own, and a note of every key it holds down, so that none stays pressed.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <set>
#include <string>

#include "platform/wayland/session/wayland_session.h"

struct zwp_virtual_keyboard_v1;

namespace keystrip::wayland {

class VirtualKeyboard {
public:
    // Makes the keyboard at once: the compositor gives a new keyboard its
    // configured keymap, which must not replace the bar's during a click.
    explicit VirtualKeyboard(Session& session, xkb_context* context);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // Gives the keyboard a keymap as text; the key events after it are read with
    // it. False when the keymap does not compile or cannot be sent.
    bool SetKeymap(const std::string& text);
    // A key event of an XKB keycode; after a change of the modifiers the key
    // makes, the modifiers request follows it. Nothing before a keymap is set.
    void Key(xkb_keycode_t keycode, bool pressed);
    // Releases every key still down and clears the modifiers it set.
    void ReleaseAll();
    bool AnyDown() const { return !down_.empty(); }

private:
    zwp_virtual_keyboard_v1* Keyboard();
    void SendModifiers();

    Session& session_;
    xkb_context* context_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    xkb_keymap* keymap_ = nullptr;  // the keymap sent last, for the modifiers' state
    xkb_state* state_ = nullptr;
    std::set<xkb_keycode_t> down_;
};

}  // namespace keystrip::wayland
