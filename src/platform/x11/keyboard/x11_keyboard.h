// Key events through XTest and key lookups from the live X keyboard map.
//
// Scan codes are X keycodes minus 8 (the evdev numbering, which matches the PC
// scan codes of the main keys).
//
// Key events are held back, in call order, and sent together: before the
// keyboard waits for a reply, before any other service of the bar takes the
// session's connection (a pause above 0 ms, windows, the clipboard, programs),
// and when the click ends.
// A character or named key that the map lacks is given a free keycode as it is
// looked up (SpareKeys); the keycodes the held events need are bound in one
// change of the map just before they are sent, and keep their keysyms until
// the spare keys are released, so the lookups and the key events of one click
// agree. When a click needs more of them than there are free places, its events
// go out in runs, and a keycode that an earlier run used gets another keysym
// only once the clients that received that run confirm that they have read it
// (DeliveryConfirmation).
//
// Typing as written looks characters up on the XKB map instead: the keys of the
// active group, each level with the modifiers that select it (Shift, the level-3
// shift), so that a character comes out as itself on any layout. One that no key
// types is bound to one level of a free keycode, two characters to a keycode.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/x11/keyboard/alt_tab_tracker.h"
#include "platform/x11/keyboard/delivery_confirmation.h"
#include "platform/x11/keyboard/map_change_watch.h"
#include "platform/x11/keyboard/spare_keys.h"
#include "platform/x11/session/deferred_call.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

class X11Keyboard final : public KeyboardService, public HeldKeyEvents {
public:
    // Spare keycodes that a click bound keep their characters a while after it
    // (spareKeyRelease), so that the receiving clients translate every event
    // before the map changes back.
    X11Keyboard(X11Session& session, DeferredCall& spareKeyRelease);
    ~X11Keyboard() override;

    void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) override;
    std::uint16_t VirtualKeyOfChar(unsigned char ch) override;
    unsigned char AnsiToOem(unsigned char ch) override;
    std::uint32_t ScanCodeOfOemChar(unsigned char oem) override;
    std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) override;
    bool FindCharacterKey(char32_t character, CharacterKey& key) override;
    void TypeCharacterAsText(char32_t character) override;
    void AwaitHotkeyReleased(const Hotkey& hotkey) override;

    // The map is read again at the click's first lookup where it may have changed
    // since; a release of the spare keycodes still pending waits for this click.
    void ClickBegins() override;
    // Sends the key events held back and the map changes they need; the spare
    // keycodes they used go back a while later.
    void ClickEnded() override;
    // Binds what the held events need, in one change, and sends them.
    void SendHeld() override;
    // During a click, reads the key map (and the character table, where the
    // clicks look characters up) that its first lookup would read.
    void ReadAhead() override;
    // As the bar ends, also in the middle of a click: drops the key events held back,
    // releases the keys held down and gives the spare keycodes back.
    void GiveBack();

private:
    // Gives the spare keycodes their empty meaning back, in one change, once the
    // clients have read the events that used them.
    void ReleaseSpareKeys();
    // A click starts: its first lookup checks the map against the watch.
    void ForgetMap();
    // Ends a click's typing: sends the key events held back, and the keyboard map
    // changes they need.
    void EndClick();

    struct KeyPosition {
        KeyCode keycode = 0;
        int column = 0;  // 0 plain, 1 Shift, 4 AltGr, 5 AltGr+Shift
    };
    struct CharacterPosition {
        KeyCode keycode = 0;
        std::uint8_t shiftState = 0;  // kShiftStateShift and kShiftStateLevel3 bits
    };

    struct HeldEvent {
        KeyCode keycode;
        bool pressed;
    };

    bool LoadMap();
    KeySym KeysymAt(KeyCode keycode, int column) const;
    // Reads the first levels of each key in the active layout group: the keys that
    // named keys, key combinations and the default mode's characters go to.
    void LoadActiveLevels();
    // A keysym of the active group's row: level 0 plain, 1 Shift, 2 level 3, 3 level 3 with Shift.
    KeySym ActiveKeysym(KeyCode keycode, int level) const;
    bool IsEmptyRow(KeyCode keycode) const;

    // Where a keysym is on the map or a spare keycode; given one (whole) on demand when bindMissing.
    bool Find(KeySym keysym, bool bindMissing, KeyPosition& position);
    // A spare place for the keysym, sending the held events first when they take every place.
    bool ReserveSpare(KeySym keysym, SpareKeys::Fit fit, SpareKeys::Place& place);
    // When every free keycode is held by other bars: waits (bounded) until some
    // come back, and reads the map again. False when none did.
    bool AwaitSpareKeysOfOtherBars();
    // Reads the characters of the active group and the level-3 key from the XKB map.
    void LoadCharacterMap();
    // True when the spare place's level is reached with Shift held, Lock taken into account.
    bool ShiftsToLevel(const SpareKeys::Place& place) const;
    // Lookup of a character: key position and Windows shift state; false when no key types it.
    bool FindChar(unsigned char ch, KeyPosition& position, std::uint8_t& shiftState);
    std::uint8_t VirtualKeyOfKeycode(KeyCode keycode) const;
    // Holds one key event back.
    void Hold(KeyCode keycode, bool pressed);
    // Gives the keyboard the map the compositor replaced during the click, once the
    // clients have read the click's events when afterDelivery.
    void PutBackNewMap(bool afterDelivery);
    // Keys sent while the user holds a modifier key (Shift with the click, say)
    // would come out with it: the click's first keys wait, bounded, until the
    // keyboard holds none. The bar's own are not down yet at that point.
    void AwaitUserModifiersUp();
    // Clients that build their keyboard state afresh on a change of the map start
    // it in the first group and take the locked one only from the next change of
    // the state: one is made, the locked group left as it was.
    void RestateGroup();
    // The server refused what the click needs: it types nothing more (one line on
    // standard error says what failed) and leaves no key down.
    void FailClick(const char* what);

    X11Session& session_;
    Display* display_ = nullptr;  // the session's raw connection, once a map is loaded
    bool mapLoaded_ = false;
    bool mapChecked_ = false;  // in this click, against the watch
    MapChangeWatch mapWatch_;
    int minKeycode_ = 8;
    int maxKeycode_ = 255;
    int perKeycode_ = 0;
    std::vector<KeySym> map_;
    std::vector<KeySym> activeLevels_;  // kSearchLevels to a keycode, from minKeycode_
    std::map<KeySym, KeyPosition> positions_;
    std::set<KeyCode> ofOtherBars_;  // spare keycodes other bars have bound
    SpareKeys spare_;
    bool characterMapLoaded_ = false;
    std::unordered_map<char32_t, CharacterPosition> characters_;
    KeyCode level3Keycode_ = 0;  // 0 when no key gives level 3
    bool lockOn_ = false;        // Caps (or Shift) Lock, as the character table was read
    std::vector<HeldEvent> held_;
    bool clickFailed_ = false;  // until the next click starts
    bool inClick_ = false;
    bool charactersLookedUp_ = false;    // by an earlier click: the next one will too
    bool userModifiersChecked_ = false;  // in this click
    XkbDescPtr mapToPutBack_ = nullptr;  // see KeepClickMap
    // The client that has the focus, noted at the first run of a click that uses
    // spare keycodes and after an Alt+Tab: it is asked before they change.
    Window receiver_ = None;
    DeliveryConfirmation delivery_;
    AltTabTracker altTab_;
    DeferredCall& spareKeyRelease_;
};

}  // namespace keystrip::x11
