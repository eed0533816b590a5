// Characters on the keyboard's free keycodes.
//
// A character that the keyboard map lacks is typed on a free keycode (one with
// no keysym) given the character's keysym for as long as it is needed. The
// keyboard holds its key events back while it types, so the keysyms a run of
// events needs are reserved as they are looked up and bound together, in one
// change of the map, just before the run is sent (Commit). A run ends when the
// keyboard must send (a pause, a request that waits for a reply, the end of the
// click) or when it needs more keysyms than there are free places: then the
// next run rebinds places the last one no longer uses.
//
// Every change is one XKB request (SendRows, which carries the key types), over
// the range of keycodes it changes with the keys in between written back as they
// are. Clients, and the window manager, which grabs its key bindings anew after
// each change, see one change of the map per run. A server that refuses it gets
// the keycodes one by one through the core protocol; one that refuses those too
// gets nothing: the change fails, and the keyboard types nothing that needs it.
//
// A keysym sits on both levels of a keycode (Whole: the key types it with Shift
// up or down) or on one of them (Level: plain or Shift, two keysyms to a keycode).
//
// A client translates a key event with the map it holds when it handles the
// event, and fetches the map anew when it handles a change. A keycode whose
// keysym is replaced while a client may still be handling an earlier press of it
// would be read with its new meaning, so a keycode used in a run the clients
// have not confirmed reading is only rebound after asking them (confirm).
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

class SpareKeys {
public:
    enum class Fit { Whole, Level };
    struct Place {
        KeyCode keycode = 0;
        int level = 0;  // 1: the Shift level
    };
    enum class Reservation {
        Made,
        RunFull,  // every place is needed by the run: send it first
        NoKeys,   // the map has no free keycode
    };

    // confirm returns once the clients that received the runs sent so far have read them.
    SpareKeys(X11Session& session, std::function<void()> confirm)
        : session_(session), confirm_(std::move(confirm)) {}
    ~SpareKeys();
    SpareKeys(const SpareKeys&) = delete;
    SpareKeys& operator=(const SpareKeys&) = delete;

    // Takes the free keycodes of the keyboard map just read: its empty rows, and
    // the keycodes held whose rows (plain and Shift keysym) still show what was
    // bound to them; a held keycode that shows anything else (a new layout
    // replaced it) is forgotten. Call with no run pending.
    void Adopt(Display* display, const std::vector<KeyCode>& emptyKeycodes,
               const std::function<std::pair<KeySym, KeySym>(KeyCode)>& rowOf);

    // True for a keycode that carries a keysym of ours, or will once the run is committed.
    bool Holds(KeyCode keycode) const;
    // True while keysyms are bound or reserved.
    bool Empty() const { return held_.empty() && planned_.empty(); }
    // Where the keysym is (or will be) bound to fit that way; a Whole one fits
    // either way. The run uses it.
    bool Find(KeySym keysym, Fit fit, Place& place);
    // The run uses the keycode (a key event of the run goes to it).
    void Use(KeyCode keycode) {
        if (Holds(keycode)) used_.insert(keycode);
    }
    // A place for the keysym in the run: a free one, else one of a keycode the
    // run does not use, the least recently used.
    Reservation Reserve(KeySym keysym, Fit fit, Place& place);
    // True while the run has reservations to make.
    bool Pending() const { return !planned_.empty(); }
    enum class Commitment {
        Made,
        Refused,  // the server refused the change
        NoRoom,   // other bars took the free keycodes: the run stays planned, for another try
    };
    // Makes the run's reservations, in one change, before its events are sent. A
    // keycode that another bar bound since the run reserved it is replaced by a
    // free one: moved gathers which, over the tries, for the run's events.
    [[nodiscard]] Commitment Commit(std::map<KeyCode, KeyCode>& moved);
    // The run's events are sent: the next run starts.
    void RunSent();
    // The run is given up: its reservations go, nothing is bound for it.
    void DropRun() {
        planned_.clear();
        used_.clear();
    }
    // The clients have read every run sent so far.
    void NoteConfirmed() { confirmed_ = runs_; }
    // Gives every held keycode its row back, in one change, once the clients have
    // read the runs that used them. Call with no run pending.
    void Release();

private:
    struct Held {
        KeySym levels[2] = {NoSymbol, NoSymbol};
        bool whole = false;
        std::uint64_t lastRun = 0;  // the run that last used it
    };
    // A key's XKB symbol row.
    struct Row {
        unsigned char types[XkbNumKbdGroups] = {};
        unsigned char groupInfo = 0;
        unsigned char width = 0;
        std::vector<KeySym> syms;
    };

    // The plain and Shift keysym a held keycode shows.
    static std::pair<KeySym, KeySym> Visible(const Held& held);

    // The contents of a keycode once the run's reservations are made.
    Held After(KeyCode keycode) const;
    Commitment Apply(std::map<KeyCode, Held> changes, std::map<KeyCode, KeyCode>& moved);
    // Moves the bindings of changes that another bar has taken meanwhile (its
    // ledger entry, or a row that is no longer empty) to keycodes free in the rows
    // just read. False when no keycode is free.
    bool MoveTakenKeycodes(std::map<KeyCode, Held>& changes, std::map<KeyCode, KeyCode>& moved);
    // The keycodes one by one through the core protocol, for a server that refuses the XKB change.
    bool ApplyByCore(const std::map<KeyCode, Held>& changes);
    bool ReadRows();
    Row RowOf(KeyCode keycode) const;
    void WriteRow(KeyCode keycode, const Row& row);

    X11Session& session_;
    std::function<void()> confirm_;
    Display* display_ = nullptr;  // once a map is adopted
    std::vector<KeyCode> free_;   // ascending: the empty keycodes and those held
    std::map<KeyCode, Held> held_;
    std::map<KeyCode, Held> planned_;   // the run's new contents of keycodes
    std::set<KeyCode> used_;            // the keycodes the run uses
    std::map<KeyCode, Row> originals_;  // the rows read before binding, where read
    std::uint64_t runs_ = 0;            // runs sent
    std::uint64_t confirmed_ = 0;       // runs the clients have confirmed reading
    XkbDescPtr rows_ = nullptr;         // the key rows as last read and written
};

}  // namespace keystrip::x11
