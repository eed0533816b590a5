// Key events through the compositor's virtual keyboard, looked up on the seat's
// layout as the compositor announces it.
//
// The bar's keyboard carries a keymap of its own: the seat's layout, plus the
// characters and named keys that layout lacks on keycodes it leaves empty. It is
// sent at a click's first key events and whenever the characters bound change;
// the compositor passes a keymap to the receiving client before the key events
// that follow it. When a click needs more such characters than there are empty
// keycodes, its events go out in runs, each after the keymap it needs; a
// keycode that an earlier run used gets another character only after the
// compositor has handled that run and the receiver has read it: a Wayland client
// reads each key with the keymap that came before it, but an X client in
// Xwayland fetches the map only as it reads the key after a change, so it must
// have done so before the next change.
//
// Key events are held back and sent together, as on X11: before a pause above
// 0 ms, a wait, the clipboard, a launch, an activation, and at the click's end.
//
// The default mode presses the keys the X11 bar presses on the same layout:
// the keys of the layout's first four levels. Typing as written takes each
// character from the level that types it (Shift, the level-3 shift), else from
// a keycode of its own.
//
// Alt+Tab is no key combination here (wlroots compositors need not bind it):
// the bar hands the keyboard back by the handBack function given to it.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/wayland/keyboard/bar_keymap.h"
#include "platform/wayland/keyboard/seat_keymap.h"
#include "platform/wayland/keyboard/virtual_keyboard.h"
#include "platform/wayland/session/wayland_session.h"

namespace keystrip::wayland {

class WaylandKeyboard final : public KeyboardService {
public:
    // confirmDelivery returns once the receiver has read the key events sent so
    // far where it can tell (an X client in Xwayland that answers pings).
    WaylandKeyboard(Session& session, SeatKeymap& seat, VirtualKeyboard& keyboard,
                    std::function<void()> handBack, std::function<void()> confirmDelivery);
    ~WaylandKeyboard() override;

    void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) override;
    std::uint16_t VirtualKeyOfChar(unsigned char ch) override;
    unsigned char AnsiToOem(unsigned char ch) override { return ch; }
    std::uint32_t ScanCodeOfOemChar(unsigned char oem) override;
    std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) override;
    bool FindCharacterKey(char32_t character, CharacterKey& key) override;
    void TypeCharacterAsText(char32_t character) override;

    // As a click starts: the seat's layout is read afresh; the bar's keymap is sent
    // again only when it changed or the compositor may have replaced it.
    void ClickBegins() override;
    // Sends the key events held back (and the keymap they need).
    void SendHeld();
    // As the click ends: sends what is held, and releases what is still down.
    void ClickEnded() override;
    // As the bar ends, also in the middle of a click: drops what is held and
    // releases every key down.
    void GiveBack();

private:
    struct KeyPosition {
        xkb_keycode_t keycode = 0;
        std::uint8_t shiftState = 0;  // the Windows spelling: Shift 1, Ctrl 2, Alt 4
    };
    struct HeldEvent {
        xkb_keycode_t keycode;
        bool pressed;
    };

    // Reads the layout's tables once per click. False without a layout.
    bool Load();
    void LoadCharacters();
    // Where a keysym is on the layout or a spare keycode; bound to one on demand when bindMissing.
    bool Find(xkb_keysym_t keysym, bool bindMissing, KeyPosition& position);
    // The spare keycode of the keysym, bound to it for the next keymap when it has none.
    bool Spare(xkb_keysym_t keysym, xkb_keycode_t& keycode);
    bool FindChar(unsigned char ch, KeyPosition& position);
    std::uint8_t VirtualKeyOfKeycode(xkb_keycode_t keycode) const;
    bool HasSymbols(xkb_keycode_t keycode) const;
    bool IsSpare(xkb_keycode_t keycode) const;
    void Hold(xkb_keycode_t keycode, bool pressed);

    Session& session_;
    SeatKeymap& seat_;
    VirtualKeyboard& keyboard_;
    std::function<void()> handBack_;
    std::function<void()> confirmDelivery_;

    xkb_keymap* layout_ = nullptr;  // the seat's, as this click reads it (a reference of ours)
    bool loaded_ = false;
    std::map<xkb_keysym_t, KeyPosition> positions_;         // the default mode's keys
    std::unordered_map<char32_t, KeyPosition> characters_;  // typing as written
    bool charactersLoaded_ = false;
    xkb_keycode_t level3Keycode_ = 0;

    // Spare keycodes, the least recently bound first, and their keysyms.
    std::deque<xkb_keycode_t> free_;
    std::map<xkb_keysym_t, xkb_keycode_t> spare_;
    std::map<xkb_keycode_t, xkb_keysym_t> bound_;
    bool keymapStale_ = true;  // the keymap sent last lacks bindings made since, or was another layout's
    std::uint64_t announcementsSent_ = 0;  // the seat's announcements when the bar's keymap was sent
    // Spare keycodes that events sent under the current keymap used: changing
    // what they type waits until those events have been read.
    std::map<xkb_keycode_t, bool> usedSinceKeymap_;
    bool rebinds_ = false;  // a binding of the next keymap takes a keycode used since the last one

    std::vector<HeldEvent> held_;
    // An Alt press waits for the key after it: with Tab it is the hand-back.
    bool altPending_ = false;
    xkb_keycode_t altKeycode_ = 0;
    bool handingBack_ = false;
};

}  // namespace keystrip::wayland
