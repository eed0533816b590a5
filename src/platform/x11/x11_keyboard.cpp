#include "platform/x11/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

#include "platform/x11/key_symbols.h"
#include "platform/x11/x11_display.h"

namespace keystrip::x11 {
namespace {

// Columns of a keysym row searched for a character: plain, Shift, AltGr, AltGr+Shift
// (2 and 3 belong to a second layout group, which is not active).
constexpr int kSearchColumns[] = {0, 1, 4, 5};

// A client that does not answer pings is given this long to read the events
// sent to it before a keycode they used changes its meaning.
constexpr std::chrono::milliseconds kUnconfirmedWait{50};

std::uint8_t ShiftStateOfColumn(int column) {
    switch (column) {
        case 1:
            return 1;  // Shift
        case 4:
            return 6;  // Ctrl+Alt, the Windows spelling of AltGr
        case 5:
            return 7;
        default:
            return 0;
    }
}

// The level of a key type that a modifier state selects, as the server picks it.
int LevelOf(const XkbKeyTypeRec& type, unsigned state) {
    const unsigned mods = state & type.mods.mask;
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec& entry = type.map[i];
        if (entry.active && entry.mods.mask == mods) return entry.level;
    }
    return 0;
}

// The group of a key that the keyboard's group selects; -1 for a key without groups.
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

// The modifiers a key sets while it is held, the same on each of its levels; 0
// when it sets none or they differ.
unsigned ModifiersHeldBy(XkbDescPtr xkb, KeyCode keycode, int group) {
    if (!XkbKeyHasActions(xkb, keycode)) return xkb->map->modmap[keycode];
    unsigned mask = 0;
    for (int level = 0; level < XkbKeyGroupWidth(xkb, keycode, group); ++level) {
        const XkbAction* action = XkbKeyActionEntry(xkb, keycode, level, group);
        if (action->type != XkbSA_SetMods) return 0;
        unsigned levelMask =
            action->mods.flags & XkbSA_UseModMapMods ? xkb->map->modmap[keycode] : action->mods.mask;
        if (level > 0 && levelMask != mask) return 0;
        mask = levelMask;
    }
    return mask;
}

// True when the key has that keysym on every level of the group.
bool OnlyKeysym(XkbDescPtr xkb, KeyCode keycode, int group, KeySym keysym) {
    const int width = XkbKeyGroupWidth(xkb, keycode, group);
    for (int level = 0; level < width; ++level) {
        if (XkbKeySymEntry(xkb, keycode, level, group) != keysym) return false;
    }
    return width > 0;
}

}  // namespace

X11Keyboard::X11Keyboard() : spare_([this] { ConfirmDelivery(); }) {
    SetHeldKeyEventSender([this] { SendHeld(); });
}

X11Keyboard::~X11Keyboard() {
    SetHeldKeyEventSender(nullptr);
    if (!display_) return;
    SendHeld();
    if (grabProbe_ != None) XDestroyWindow(display_, grabProbe_);
    ReleaseSpareKeys();
    XSync(display_, False);
}

void X11Keyboard::ForgetMap() {
    SendHeld();
    mapLoaded_ = false;
    characterMapLoaded_ = false;
    answersPing_.clear();
    receiver_ = None;
}

void X11Keyboard::EndClick() {
    SendHeld();
    if (display_) XFlush(display_);
}

bool X11Keyboard::HoldsSpareKeys() {
    EndClick();
    return !spare_.Empty();
}

void X11Keyboard::ReleaseSpareKeys() {
    SendHeld();
    if (!display_ || spare_.Empty()) return;
    spare_.Release();
    receivers_.clear();
    mapLoaded_ = false;
    characterMapLoaded_ = false;
}

bool X11Keyboard::LoadMap() {
    if (mapLoaded_) return true;
    display_ = TheDisplay();
    if (!display_) return false;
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

    // The spare keycodes held are looked up apart from the map.
    positions_.clear();
    for (int column : kSearchColumns) {
        if (column >= perKeycode_) break;
        for (int keycode = minKeycode_; keycode <= maxKeycode_; ++keycode) {
            const auto code = static_cast<KeyCode>(keycode);
            if (spare_.Holds(code)) continue;
            KeySym keysym = KeysymAt(code, column);
            if (keysym == NoSymbol && column == 1) {
                // A letter with an empty Shift column types its capital with Shift.
                KeySym lower = NoSymbol, upper = NoSymbol;
                XConvertCase(KeysymAt(code, 0), &lower, &upper);
                if (upper != lower) keysym = upper;
            }
            if (keysym != NoSymbol && UnderstoodEverywhere(keysym))
                positions_.emplace(keysym, KeyPosition{code, column});
        }
    }
    mapLoaded_ = true;
    return true;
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
            return false;
        case SpareKeys::Reservation::RunFull:
            // The run's keysyms take every place: it goes out, and the next run
            // takes places this one used.
            SendHeld();
            return spare_.Reserve(keysym, fit, place) == SpareKeys::Reservation::Made;
    }
    return false;
}

void X11Keyboard::LoadCharacterMap() {
    if (characterMapLoaded_) return;
    characterMapLoaded_ = true;
    characters_.clear();
    level3Keycode_ = 0;
    // Without XKB the table stays empty, and every character takes the text path.
    XkbDescPtr xkb = XkbGetMap(
        display_, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask | XkbKeyActionsMask, XkbUseCoreKbd);
    if (!xkb) return;
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    const int group = state.group;
    const int first = std::max(xkb->min_key_code, static_cast<KeyCode>(9));  // scan code 0 is "no key"

    // The level-3 key: one that only shifts to level 3 (with or without Shift), so
    // that holding it with Shift never gives a compose or group key.
    unsigned level3Mask = 0;
    for (int keycode = first; keycode <= xkb->max_key_code && level3Keycode_ == 0; ++keycode) {
        const auto code = static_cast<KeyCode>(keycode);
        const int keyGroup = GroupOfKey(xkb, code, group);
        if (keyGroup < 0 || !(OnlyKeysym(xkb, code, keyGroup, XK_ISO_Level3_Shift) ||
                              OnlyKeysym(xkb, code, keyGroup, XK_Mode_switch)))
            continue;
        const unsigned mask = ModifiersHeldBy(xkb, code, keyGroup);
        if (mask == 0 || (mask & (ShiftMask | LockMask | ControlMask)) != 0) continue;
        level3Keycode_ = code;
        level3Mask = mask;
    }

    // Each character at the key that types it with the fewest modifiers held
    // (none, Shift, level 3, both), the lowest keycode first. Locked modifiers
    // (Caps Lock, Num Lock) take part in choosing the level, as they do when typed.
    struct Held {
        std::uint8_t shiftState;
        unsigned mask;
    };
    std::vector<Held> held{{0, 0}, {kShiftStateShift, ShiftMask}};
    if (level3Keycode_ != 0)
        held.insert(held.end(), {{kShiftStateLevel3, level3Mask},
                                 {kShiftStateShift | kShiftStateLevel3, ShiftMask | level3Mask}});
    for (const Held& modifiers : held) {
        for (int keycode = first; keycode <= xkb->max_key_code; ++keycode) {
            const auto code = static_cast<KeyCode>(keycode);
            const int keyGroup = GroupOfKey(xkb, code, group);
            if (keyGroup < 0 || spare_.Holds(code)) continue;
            const int level =
                LevelOf(*XkbKeyKeyType(xkb, code, keyGroup), modifiers.mask | state.locked_mods);
            if (level >= XkbKeyGroupWidth(xkb, code, keyGroup)) continue;
            const char32_t character = CodePointOfKeysym(XkbKeySymEntry(xkb, code, level, keyGroup));
            if (character != 0) characters_.emplace(character, CharacterPosition{code, modifiers.shiftState});
        }
    }
    XkbFreeKeyboard(xkb, 0, True);
}

bool X11Keyboard::FindChar(unsigned char ch, KeyPosition& position, std::uint8_t& shiftState) {
    std::vector<KeySym> keysyms = KeysymsOfChar(ch);
    shiftState = 0;
    if (keysyms.empty() && ch >= 0x01 && ch <= 0x1a) {
        // Control characters come from Ctrl with a letter.
        keysyms = {static_cast<KeySym>(XK_a + ch - 1)};
        shiftState = 2;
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
    return VirtualKeyOfKeysym(KeysymAt(keycode, 0));
}

void X11Keyboard::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, bool pressed) {
    if (!LoadMap()) return;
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

    // On Windows, Alt+Tab moves the focus within the input stream, so the keys
    // that follow it reach the next window. Here the window manager switches when
    // it gets round to handling the keys, so the Alt+Tab is kept in step with it.
    // (0xa5 is the level-3 shift here, not an Alt key.)
    const bool alt = virtualKey == 0x12 || virtualKey == 0xa4;
    const bool startsSwitch = virtualKey == 0x09 && pressed && altDown_ && !switching_;
    const bool endsSwitch = alt && !pressed && switching_;
    Window focusBefore = None;
    if (startsSwitch) {
        SendHeld();
        focusBefore = CurrentFocus();
    }
    // The manager ends its window cycle on the Alt release, so that release must
    // reach it: it takes the keyboard only when it handles the Tab press, which
    // may be well after the Tab release on a busy machine. Released before, Alt
    // would go to the bar, and the manager would cycle on, eating the keys typed next.
    if (endsSwitch) {
        SendHeld();
        AwaitWindowManager(
            [this] { return KeyboardHeldElsewhere() || CurrentFocus() != focusBeforeSwitch_; });
    }

    Hold(keycode, pressed);

    if (alt) altDown_ = pressed;
    // A Tab press that another client took (the manager's Alt+Tab binding) starts a switch.
    if (startsSwitch) {
        SendHeld();
        if (KeyboardHeldElsewhere()) {
            switching_ = true;
            focusBeforeSwitch_ = focusBefore;
        }
    }
    // The keys typed next must reach the window switched to, not the old one
    // nor the manager's grab.
    if (endsSwitch) {
        SendHeld();
        switching_ = false;
        receiver_ = None;  // the next run goes to the window switched to
        AwaitWindowManager(
            [this] { return CurrentFocus() != focusBeforeSwitch_ && !KeyboardHeldElsewhere(); });
    }
}

void X11Keyboard::Hold(KeyCode keycode, bool pressed) {
    spare_.Use(keycode);
    held_.push_back({keycode, pressed});
}

void X11Keyboard::SendHeld() {
    if (!display_ || (held_.empty() && spare_.Empty())) return;
    spare_.Commit();
    bool spareUsed = false;
    for (const HeldEvent& event : held_) {
        spareUsed = spareUsed || spare_.Holds(event.keycode);
        XTestFakeKeyEvent(display_, event.keycode, event.pressed ? True : False, CurrentTime);
    }
    held_.clear();
    if (spareUsed) {
        // The client the run went to is asked before the keycodes it used change.
        if (receiver_ == None) receiver_ = FocusedClient();
        receivers_.insert(receiver_);
    }
    spare_.RunSent();
}

Window X11Keyboard::CurrentFocus() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

Window X11Keyboard::FocusedClient() const { return ClientWindowOf(CurrentFocus()); }

void X11Keyboard::ConfirmDelivery() {
    bool waited = false;
    for (Window client : receivers_) {
        // The bar's own windows read their events only after the click.
        if (client == None || IsOwnWindow(client)) continue;
        auto answers = answersPing_.try_emplace(client, false);
        if (answers.second) answers.first->second = AnswersPing(client);
        if (answers.first->second && PingClient(client, kWindowManagerWait)) continue;
        // One that did not answer in time is not asked again in this click.
        answers.first->second = false;
        if (!waited) {
            XSync(display_, False);
            std::this_thread::sleep_for(kUnconfirmedWait);
            waited = true;
        }
    }
    receivers_.clear();
}

bool X11Keyboard::KeyboardHeldElsewhere() {
    // Grabbing with a window that is never mapped cannot succeed: it only tells
    // whether another client holds the keyboard (actively, or by a key binding
    // while its key is down).
    if (grabProbe_ == None) {
        grabProbe_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, InputOnly,
                                   CopyFromParent, 0, nullptr);
    }
    const int grab = XGrabKeyboard(display_, grabProbe_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    return grab == AlreadyGrabbed;
}

void X11Keyboard::AwaitWindowManager(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kWindowManagerWait;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

bool X11Keyboard::FindCharacterKey(char32_t character, CharacterKey& key) {
    if (!LoadMap()) return false;
    LoadCharacterMap();
    CharacterPosition position;
    SpareKeys::Place place;
    if (auto found = characters_.find(character); found != characters_.end()) {
        position = found->second;
    } else if (spare_.Find(KeysymOfCodePoint(character), SpareKeys::Fit::Level, place)) {
        position = CharacterPosition{place.keycode, place.level == 1 ? kShiftStateShift : std::uint8_t{0}};
    } else if (character >= 0x01 && character <= 0x1a) {
        // A control character without a key of its own comes from Ctrl with its letter.
        auto letter = characters_.find(U'a' + character - 1);
        if (letter == characters_.end() || letter->second.shiftState != 0) return false;
        position = CharacterPosition{letter->second.keycode, kShiftStateControl};
    } else {
        return false;
    }
    key.virtualKey = VirtualKeyOfKeycode(position.keycode);
    key.scanCode = static_cast<std::uint8_t>(position.keycode - 8);
    key.shiftState = position.shiftState;
    return true;
}

void X11Keyboard::TypeCharacterAsText(char32_t character) {
    const KeySym keysym = KeysymOfCodePoint(character);
    if (keysym == NoSymbol || !LoadMap()) return;
    // One level of a spare keycode, the Shift level held by the bar itself; a
    // keycode with the keysym on both levels (bound for a lookup) serves too.
    KeyPosition shift;
    const bool levels = Find(XK_Shift_L, false, shift) && shift.column == 0;
    const SpareKeys::Fit fit = levels ? SpareKeys::Fit::Level : SpareKeys::Fit::Whole;
    SpareKeys::Place place;
    if (!spare_.Find(keysym, fit, place) && !ReserveSpare(keysym, fit, place)) return;
    if (place.level == 1) Hold(shift.keycode, true);
    Hold(place.keycode, true);
    Hold(place.keycode, false);
    if (place.level == 1) Hold(shift.keycode, false);
}

}  // namespace keystrip::x11
