#include "platform/x11/keyboard/key_ledger.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/x11/keyboard/typing_keyboard.h"
#include "platform/x11/session/window_properties.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {
namespace {

constexpr int kKeycodes = 256;
constexpr long kEntryItems = 4;  // owner window, keycode, plain keysym, Shift keysym
constexpr const char* kLedgerProperty = "_KEYSTRIP_SPARE_KEYS";

// What a signal handler must reach to give the keyboard back (EmergencyRelease),
// hence here and not in the session. Written by the user-interface thread only;
// read by a signal handler at worst half-way through a change, which costs one
// key that is not given back.
volatile std::sig_atomic_t keyDown[kKeycodes];
volatile std::sig_atomic_t bound[kKeycodes];
KeySym boundSyms[kKeycodes][2];
// Created on the bar's connection: it lives as long as that connection does.
Window ownerWindow = None;

using Bindings = std::map<KeyCode, std::pair<KeySym, KeySym>>;

struct Entry {
    Window owner;
    KeyCode keycode;
    KeySym plain, shifted;
};

std::vector<Entry> ReadEntries(Display* display) {
    std::vector<Entry> entries;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), LedgerAtom(display), 0, 1 << 16, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data) != Success)
        return entries;
    if (data && type == XA_CARDINAL && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i + kEntryItems <= count; i += kEntryItems) {
            if (items[i + 1] < kKeycodes)
                entries.push_back({items[i], static_cast<KeyCode>(items[i + 1]), items[i + 2], items[i + 3]});
        }
    }
    if (data) XFree(data);
    return entries;
}

void WriteEntries(Display* display, const std::vector<Entry>& entries) {
    const Window root = DefaultRootWindow(display);
    if (entries.empty()) {
        XDeleteProperty(display, root, LedgerAtom(display));
        return;
    }
    std::vector<unsigned long> items;
    for (const Entry& entry : entries)
        items.insert(items.end(), {entry.owner, entry.keycode, entry.plain, entry.shifted});
    XChangeProperty(display, root, LedgerAtom(display), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
}

// Drops the entries of the owner. The caller holds the server, so that no other
// bar's entry made meanwhile is lost.
void RemoveEntriesOf(Display* display, Window owner) {
    std::vector<Entry> entries = ReadEntries(display);
    const std::size_t before = entries.size();
    std::erase_if(entries, [owner](const Entry& entry) { return entry.owner == owner; });
    if (entries.size() != before) WriteEntries(display, entries);
}

// Empties the keycodes that still carry exactly the row a bar binds (one group,
// two levels) with these keysyms, in one change of the map.
void EmptyRows(Display* display, const Bindings& bindings) {
    if (bindings.empty()) return;
    XkbDescPtr rows = ReadKeyRows(display, XkbKeySymsMask);
    if (!rows) return;
    KeyCode first = 0, last = 0;
    for (const auto& [keycode, syms] : bindings) {
        if (BoundLevels(rows, keycode) != syms) continue;
        XkbSymMapRec& map = rows->map->key_sym_map[keycode];
        XkbResizeKeySyms(rows, keycode, 0);
        map.group_info = 0;
        map.width = 0;
        std::fill(std::begin(map.kt_index), std::end(map.kt_index), 0);
        if (first == 0) first = keycode;
        last = keycode;
    }
    if (first != 0) SendRows(display, rows, first, last);
    XkbFreeKeyboard(rows, 0, True);
}

}  // namespace

Atom LedgerAtom(Display* display) { return XInternAtom(display, kLedgerProperty, False); }

void NoteKeyEvent(KeyCode keycode, bool pressed) { keyDown[keycode] = pressed ? 1 : 0; }

void ReleaseKeysDown(Display* display) {
    for (int keycode = 0; keycode < kKeycodes; ++keycode) {
        if (!keyDown[keycode]) continue;
        XTestFakeKeyEvent(display, static_cast<unsigned>(keycode), False, CurrentTime);
        keyDown[keycode] = 0;
    }
}

void NoteBinding(X11Session& session, KeyCode keycode, KeySym plain, KeySym shifted) {
    Display* display = session.RawConnection();
    bound[keycode] = 0;
    if (plain == NoSymbol && shifted == NoSymbol) return;
    boundSyms[keycode][0] = plain;
    boundSyms[keycode][1] = shifted;
    bound[keycode] = 1;
    if (ownerWindow == None) {
        ownerWindow = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly,
                                    CopyFromParent, 0, nullptr);
    }
    // Appended in one request: entries of other bars made meanwhile stay.
    const unsigned long entry[kEntryItems] = {ownerWindow, keycode, plain, shifted};
    XChangeProperty(display, DefaultRootWindow(display), LedgerAtom(display), XA_CARDINAL, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(entry), kEntryItems);
}

void NoteAllUnbound(X11Session& session) {
    for (auto& flag : bound) flag = 0;
    if (ownerWindow == None) return;
    const ServerGrab grab(session);
    RemoveEntriesOf(session.RawConnection(), ownerWindow);
}

std::set<KeyCode> KeycodesOfOtherBars(X11Session& session) {
    std::set<KeyCode> keycodes;
    for (const Entry& entry : ReadEntries(session.RawConnection())) {
        if (entry.owner != ownerWindow) keycodes.insert(entry.keycode);
    }
    return keycodes;
}

void EmergencyRelease() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    ReleaseKeysDown(display);
    Bindings bindings;
    for (int keycode = 0; keycode < kKeycodes; ++keycode) {
        if (bound[keycode])
            bindings[static_cast<KeyCode>(keycode)] = {boundSyms[keycode][0], boundSyms[keycode][1]};
    }
    XGrabServer(display);
    EmptyRows(display, bindings);
    if (ownerWindow != None) RemoveEntriesOf(display, ownerWindow);
    XUngrabServer(display);
    XCloseDisplay(display);
}

void ReleaseKeysOfEndedBars(X11Session& session) {
    Display* display = session.RawConnection();
    if (!display || ReadEntries(display).empty()) return;
    {
        const ServerGrab grab(session);
        std::vector<Entry> entries = ReadEntries(display);
        std::map<Window, bool> alive;
        for (const Entry& entry : entries) alive.try_emplace(entry.owner, false);
        std::vector<PropertyRequest> checks;
        for (const auto& owner : alive) checks.push_back({owner.first, XA_WM_NAME, AnyPropertyType});
        const std::vector<FetchedProperty> answers = FetchProperties(display, checks);
        std::size_t next = 0;
        for (auto& [owner, exists] : alive) exists = answers[next++].windowExists;
        std::set<KeyCode> ofLiveBars;
        for (const Entry& entry : entries) {
            if (alive[entry.owner]) ofLiveBars.insert(entry.keycode);
        }
        // The last entry of a keycode tells what an ended bar bound to it last.
        Bindings leftBound;
        for (const Entry& entry : entries) {
            if (!alive[entry.owner] && !ofLiveBars.count(entry.keycode))
                leftBound[entry.keycode] = {entry.plain, entry.shifted};
        }
        EmptyRows(display, leftBound);
        std::erase_if(entries, [&alive](const Entry& entry) { return !alive[entry.owner]; });
        WriteEntries(display, entries);
    }
    XSync(display, False);
}

}  // namespace keystrip::x11
