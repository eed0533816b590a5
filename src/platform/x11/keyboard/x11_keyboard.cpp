#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/keyboard/hotkey_release.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>

#include "platform/x11/keyboard/key_ledger.h"
#include "platform/x11/keyboard/key_symbols.h"
#include "platform/x11/keyboard/typing_keyboard.h"
#include "platform/x11/session/focus.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"

namespace keystrip::x11 {
namespace {

// Columns of a core keysym row searched for a character: plain, Shift, AltGr,
// AltGr+Shift (2 and 3 belong to a second layout group); the levels of the
// active group's row in that order.
constexpr int kSearchColumns[] = {0, 1, 4, 5};
constexpr int kSearchLevels = 4;

std::uint8_t ShiftStateOfColumn(int column) {
    switch (column) {
        case 1:
            return kShiftStateShift;
        case 4:
            return kShiftStateControl | kShiftStateAlt;  // the Windows spelling of AltGr
        case 5:
            return kShiftStateShift | kShiftStateControl | kShiftStateAlt;
        default:
            return 0;
    }
}

}  // namespace

X11Keyboard::X11Keyboard(X11Session& session, DeferredCall& spareKeyRelease)
    : session_(session),
      spare_(session, [this] { delivery_.Confirm(); }),
      delivery_(session),
      altTab_(session),
      spareKeyRelease_(spareKeyRelease) {
    session_.SetHeldKeyEvents(this);
}

X11Keyboard::~X11Keyboard() {
    session_.SetHeldKeyEvents(nullptr);
    spareKeyRelease_.Cancel();
    if (!display_) return;
    SendHeld();
    GiveBack();
}

void X11Keyboard::GiveBack() {
    held_.clear();
    if (!display_) return;
    ReleaseKeysDown(display_);
    PutBackNewMap(false);
    ReleaseSpareKeys();
    XSync(display_, False);
}

void X11Keyboard::ForgetMap() {
    SendHeld();
    clickFailed_ = false;
    userModifiersChecked_ = false;
    mapChecked_ = false;
    delivery_.ClickBegins();
    receiver_ = None;
}

void X11Keyboard::EndClick() {
    SendHeld();
    PutBackNewMap(true);
    if (display_) XFlush(display_);
}

void X11Keyboard::PutBackNewMap(bool afterDelivery) {
    if (!mapToPutBack_) return;
    if (afterDelivery) delivery_.Confirm();
    PutMapBack(display_, mapToPutBack_);
    mapToPutBack_ = nullptr;
    mapLoaded_ = false;
    characterMapLoaded_ = false;
}

void X11Keyboard::ClickBegins() {
    spareKeyRelease_.Cancel();
    ForgetMap();
    inClick_ = true;
}

void X11Keyboard::ReadAhead() {
    if (!inClick_ || clickFailed_ || !LoadMap()) return;
    if (charactersLookedUp_) LoadCharacterMap();
}

void X11Keyboard::ClickEnded() {
    inClick_ = false;
    // The click's held-back key events go out before its bindings are counted.
    EndClick();
    if (!spare_.Empty())
        spareKeyRelease_.Schedule(timeouts::kSpareKeyRelease, [this] { ReleaseSpareKeys(); });
}

void X11Keyboard::ReleaseSpareKeys() {
    SendHeld();
    if (!display_ || spare_.Empty()) return;
    spare_.Release();
    delivery_.ForgetReceivers();
    mapLoaded_ = false;
    characterMapLoaded_ = false;
}

bool X11Keyboard::LoadMap() {
    if (mapLoaded_ && mapChecked_) return true;
    display_ = session_.RawConnection();
    if (!display_) return false;
    // The map read at an earlier click serves while nothing has changed it.
    mapChecked_ = true;
    if (!mapWatch_.MapChanged(display_) && mapLoaded_ && ofOtherBars_.empty()) return true;
    characterMapLoaded_ = false;
    // Keycodes listed for other bars: those of bars that were killed are given
    // back first, before the map is read.
    ofOtherBars_ = KeycodesOfOtherBars(session_);
    if (!ofOtherBars_.empty()) {
        ReleaseKeysOfEndedBars(session_);
        ofOtherBars_ = KeycodesOfOtherBars(session_);
    }
    delivery_.StartWatching();
    // XTest's events come from a keyboard whose map must read them as the core one does.
    AlignTypingKeyboard(session_);
    XDisplayKeycodes(display_, &minKeycode_, &maxKeycode_);
    int per = 0;
    KeySym* keysyms =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode_), maxKeycode_ - minKeycode_ + 1, &per);
    if (!keysyms) return false;
    perKeycode_ = per;
    map_.assign(keysyms, keysyms + static_cast<std::size_t>(per) * (maxKeycode_ - minKeycode_ + 1));
    XFree(keysyms);

    std::set<KeyCode> modifiers;
    if (XModifierKeymap* modmap = XGetModifierMapping(display_)) {
        for (int i = 0; i < 8 * modmap->max_keypermod; ++i) modifiers.insert(modmap->modifiermap[i]);
        XFreeModifiermap(modmap);
    }
    std::vector<KeyCode> empty;
    // Keycode 8 stays out: scan code 0 means "no key".
    for (int keycode = std::max(minKeycode_, 9); keycode <= maxKeycode_; ++keycode) {
        const auto code = static_cast<KeyCode>(keycode);
        if (IsEmptyRow(code) && !modifiers.count(code)) empty.push_back(code);
    }
    spare_.Adopt(display_, empty, [this](KeyCode keycode) {
        return std::pair<KeySym, KeySym>{KeysymAt(keycode, 0), KeysymAt(keycode, 1)};
    });

    // The spare keycodes held are looked up apart from the map; those of other
    // bars not at all.
    LoadActiveLevels();
    positions_.clear();
    for (int level = 0; level < kSearchLevels; ++level) {
        for (int keycode = minKeycode_; keycode <= maxKeycode_; ++keycode) {
            const auto code = static_cast<KeyCode>(keycode);
            if (spare_.Holds(code) || ofOtherBars_.count(code)) continue;
            KeySym keysym = ActiveKeysym(code, level);
            if (keysym == NoSymbol && level == 1) {
                // A letter with an empty Shift level types its capital with Shift.
                KeySym lower = NoSymbol, upper = NoSymbol;
                XConvertCase(ActiveKeysym(code, 0), &lower, &upper);
                if (upper != lower) keysym = upper;
            }
            if (keysym != NoSymbol && UnderstoodEverywhere(keysym))
                positions_.emplace(keysym, KeyPosition{code, kSearchColumns[level]});
        }
    }
    mapLoaded_ = true;
    return true;
}

void X11Keyboard::LoadActiveLevels() {
    const std::size_t keys = static_cast<std::size_t>(maxKeycode_ - minKeycode_ + 1);
    activeLevels_.assign(keys * kSearchLevels, NoSymbol);
    XkbDescPtr xkb = ReadKeyRows(display_, XkbKeySymsMask);
    if (!xkb) {
        // Without XKB the core map's columns of the first group serve.
        for (std::size_t key = 0; key < keys; ++key) {
            for (int level = 0; level < kSearchLevels; ++level)
                activeLevels_[key * kSearchLevels + level] =
                    KeysymAt(static_cast<KeyCode>(minKeycode_ + key), kSearchColumns[level]);
        }
        return;
    }
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    for (int keycode = std::max<int>(minKeycode_, xkb->min_key_code);
         keycode <= std::min<int>(maxKeycode_, xkb->max_key_code); ++keycode) {
        const auto code = static_cast<KeyCode>(keycode);
        const int group = GroupOfKey(xkb, code, state.group);
        if (group < 0) continue;
        const int width = std::min<int>(XkbKeyGroupWidth(xkb, code, group), kSearchLevels);
        for (int level = 0; level < width; ++level)
            activeLevels_[static_cast<std::size_t>(keycode - minKeycode_) * kSearchLevels + level] =
                XkbKeySymEntry(xkb, code, level, group);
    }
    XkbFreeKeyboard(xkb, 0, True);
}

KeySym X11Keyboard::ActiveKeysym(KeyCode keycode, int level) const {
    if (keycode < minKeycode_ || keycode > maxKeycode_) return NoSymbol;
    return activeLevels_[static_cast<std::size_t>(keycode - minKeycode_) * kSearchLevels + level];
}

KeySym X11Keyboard::KeysymAt(KeyCode keycode, int column) const {
    if (keycode < minKeycode_ || keycode > maxKeycode_ || column >= perKeycode_) return NoSymbol;
    return map_[static_cast<std::size_t>(keycode - minKeycode_) * perKeycode_ + column];
}

bool X11Keyboard::IsEmptyRow(KeyCode keycode) const {
    for (int column = 0; column < perKeycode_; ++column) {
        if (KeysymAt(keycode, column) != NoSymbol) return false;
    }
    return true;
}

bool X11Keyboard::Find(KeySym keysym, bool bindMissing, KeyPosition& position) {
    if (keysym == NoSymbol || !LoadMap()) return false;
    auto found = positions_.find(keysym);
    if (found != positions_.end()) {
        position = found->second;
        return true;
    }
    // Looked up without Shift in mind: only a keysym on both levels serves.
    SpareKeys::Place place;
    if (spare_.Find(keysym, SpareKeys::Fit::Whole, place) ||
        (bindMissing && ReserveSpare(keysym, SpareKeys::Fit::Whole, place))) {
        position = KeyPosition{place.keycode, 0};
        return true;
    }
    return false;
}

bool X11Keyboard::ReserveSpare(KeySym keysym, SpareKeys::Fit fit, SpareKeys::Place& place) {
    switch (spare_.Reserve(keysym, fit, place)) {
        case SpareKeys::Reservation::Made:
            return true;
        case SpareKeys::Reservation::NoKeys:
            return AwaitSpareKeysOfOtherBars() &&
                   spare_.Reserve(keysym, fit, place) == SpareKeys::Reservation::Made;
        case SpareKeys::Reservation::RunFull:
            // The run's keysyms take every place: it goes out, and the next run
            // takes places this one used.
            SendHeld();
            return spare_.Reserve(keysym, fit, place) == SpareKeys::Reservation::Made;
    }
    return false;
}

bool X11Keyboard::AwaitSpareKeysOfOtherBars() {
    if (ofOtherBars_.empty()) return false;
    // Other bars give theirs back a second after their clicks.
    SendHeld();
    const bool someCameBack =
        WaitUntil([this] { return KeycodesOfOtherBars(session_).size() < ofOtherBars_.size(); },
                  timeouts::kOtherBars, WaitStep{std::chrono::milliseconds(10)});
    if (!someCameBack) return false;
    mapLoaded_ = false;
    characterMapLoaded_ = false;
    return LoadMap();
}

bool X11Keyboard::FindChar(unsigned char ch, KeyPosition& position, std::uint8_t& shiftState) {
    std::vector<KeySym> keysyms = KeysymsOfChar(ch);
    shiftState = 0;
    if (keysyms.empty() && ch >= 0x01 && ch <= 0x1a) {
        // Control characters come from Ctrl with a letter.
        keysyms = {static_cast<KeySym>(XK_a + ch - 1)};
        shiftState = kShiftStateControl;
    }
    if (keysyms.empty()) return false;
    for (KeySym keysym : keysyms) {
        if (Find(keysym, false, position)) {
            shiftState |= ShiftStateOfColumn(position.column);
            return true;
        }
    }
    return Find(keysyms.front(), true, position);
}

std::uint8_t X11Keyboard::VirtualKeyOfKeycode(KeyCode keycode) const {
    if (spare_.Holds(keycode)) return kVirtualKeyPacket;
    return VirtualKeyOfKeysym(ActiveKeysym(keycode, 0));
}

void X11Keyboard::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) {
    EndIfSignalled();
    if (clickFailed_ || !LoadMap()) return;
    KeyCode keycode = 0;
    const int fromScan = scanCode + 8;
    if (virtualKey == kVirtualKeyLevel3) {
        // The level-3 shift that typing as written holds; nothing else sends this key.
        LoadCharacterMap();
        keycode = level3Keycode_;
    } else if (scanCode != 0 && fromScan <= maxKeycode_ &&
               (!IsEmptyRow(static_cast<KeyCode>(fromScan)) ||
                spare_.Holds(static_cast<KeyCode>(fromScan)))) {
        keycode = static_cast<KeyCode>(fromScan);
    } else {
        // No usable scan code (a failed lookup gives 0xff): the virtual key decides.
        KeyPosition position;
        if (Find(KeysymOfVirtualKey(virtualKey), true, position)) keycode = position.keycode;
    }
    if (keycode == 0) return;

    // The next run after an Alt+Tab goes to the window switched to.
    if (altTab_.Key(
            virtualKey, pressed, [&] { Hold(keycode, pressed); }, [this] { SendHeld(); }))
        receiver_ = None;
}

void X11Keyboard::Hold(KeyCode keycode, bool pressed) {
    if (clickFailed_) return;
    spare_.Use(keycode);
    held_.push_back({keycode, pressed});
}

void X11Keyboard::SendHeld() {
    if (!display_ || (held_.empty() && !spare_.Pending())) return;
    if (!held_.empty() && !userModifiersChecked_) {
        userModifiersChecked_ = true;
        AwaitUserModifiersUp();
    }
    // A map that the compositor put on the keyboard meanwhile waits for the click's
    // end. The maps are compared where either may have changed since they last were.
    if (!held_.empty() && mapWatch_.KeyboardsChanged(display_)) {
        XkbDescPtr replaced = nullptr;
        const bool kept = KeepClickMap(session_, replaced);
        if (replaced) {
            if (mapToPutBack_) XkbFreeKeyboard(mapToPutBack_, 0, True);
            mapToPutBack_ = replaced;
        }
        if (!kept) {
            FailClick("the keyboard's layout changed during the click");
            return;
        }
    }
    const bool changesMap = spare_.Pending();
    std::map<KeyCode, KeyCode> moved;
    // Other bars give their keycodes back a second after their clicks: a run that
    // finds no room commits again until they have.
    auto commitment = SpareKeys::Commitment::NoRoom;
    WaitUntil(
        [&] {
            commitment = spare_.Commit(moved);
            return commitment != SpareKeys::Commitment::NoRoom;
        },
        timeouts::kOtherBars, WaitStep{std::chrono::milliseconds(20)});
    if (commitment != SpareKeys::Commitment::Made) {
        FailClick("the keyboard map could not be changed for the characters it lacks");
        return;
    }
    if (changesMap) RestateGroup();
    bool spareUsed = false;
    for (HeldEvent& event : held_) {
        if (auto move = moved.find(event.keycode); move != moved.end()) event.keycode = move->second;
        spareUsed = spareUsed || spare_.Holds(event.keycode);
        XTestFakeKeyEvent(display_, event.keycode, event.pressed ? True : False, CurrentTime);
        NoteKeyEvent(event.keycode, event.pressed);
    }
    held_.clear();
    if (spareUsed || mapToPutBack_) {
        // The client the run went to is asked before the keycodes it used change.
        if (receiver_ == None) receiver_ = FocusedClient(session_);
        delivery_.NoteReceiver(receiver_);
    }
    spare_.RunSent();
}

void X11Keyboard::AwaitUserModifiersUp() {
    WaitUntil(
        [this] {
            XkbStateRec state{};
            return XkbGetState(display_, XkbUseCoreKbd, &state) != Success || state.base_mods == 0;
        },
        timeouts::kUserModifiers, WaitStep{std::chrono::milliseconds(10)});
}

void X11Keyboard::RestateGroup() {
    XkbStateRec state{};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success || state.locked_group == 0) return;
    XkbLockGroup(display_, XkbUseCoreKbd, 0);
    XkbLockGroup(display_, XkbUseCoreKbd, state.locked_group);
}

void X11Keyboard::FailClick(const char* what) {
    // Keys typed without their bindings would come out as other characters: the
    // click's keys so far stay as they are, nothing more is typed, no key stays down.
    held_.clear();
    spare_.DropRun();
    ReleaseKeysDown(display_);
    XFlush(display_);
    clickFailed_ = true;
    std::fprintf(stderr, "keystrip: %s; the rest of this click is not typed\n", what);
}

// No key event of the click is held yet: the wait comes before them all.
void X11Keyboard::AwaitHotkeyReleased(const Hotkey& hotkey) {
    x11::AwaitHotkeyReleased(session_.RawConnection(), hotkey);
}

std::uint16_t X11Keyboard::VirtualKeyOfChar(unsigned char ch) {
    KeyPosition position;
    std::uint8_t shiftState = 0;
    if (!FindChar(ch, position, shiftState)) return 0xffff;
    return static_cast<std::uint16_t>(shiftState << 8 | VirtualKeyOfKeycode(position.keycode));
}

// There is no OEM code page here: the OEM form of a character is the character.
unsigned char X11Keyboard::AnsiToOem(unsigned char ch) { return ch; }

std::uint32_t X11Keyboard::ScanCodeOfOemChar(unsigned char oem) {
    KeyPosition position;
    std::uint8_t shiftState = 0;
    if (!FindChar(oem, position, shiftState)) return 0xffffffff;
    return static_cast<std::uint32_t>(shiftState) << 16 | static_cast<std::uint32_t>(position.keycode - 8);
}

std::uint32_t X11Keyboard::ScanCodeOfVirtualKey(std::uint32_t virtualKey) {
    if (virtualKey > 0xff) return 0;
    if (virtualKey == kVirtualKeyLevel3) {
        if (!LoadMap()) return 0;
        LoadCharacterMap();
        return level3Keycode_ != 0 ? level3Keycode_ - 8 : 0;
    }
    KeyPosition position;
    if (!Find(KeysymOfVirtualKey(static_cast<std::uint8_t>(virtualKey)), true, position)) return 0;
    return static_cast<std::uint32_t>(position.keycode - 8);
}

}  // namespace keystrip::x11
