#include "platform/x11/keyboard/spare_keys.h"

#include <algorithm>

#include "platform/x11/keyboard/key_ledger.h"
#include "platform/x11/keyboard/typing_keyboard.h"

namespace keystrip::x11 {
namespace {

bool IsEmpty(KeySym plain, KeySym shifted) { return plain == NoSymbol && shifted == NoSymbol; }

}  // namespace

// A free Shift level shows the plain keysym: a key with one keysym alone would
// be taken for a letter's lower and upper case, "Š" typing "š".
std::pair<KeySym, KeySym> SpareKeys::Visible(const Held& held) {
    return {held.levels[0], held.levels[1] != NoSymbol ? held.levels[1] : held.levels[0]};
}

SpareKeys::~SpareKeys() {
    if (rows_) XkbFreeKeyboard(rows_, 0, True);
}

void SpareKeys::Adopt(Display* display, const std::vector<KeyCode>& emptyKeycodes,
                      const std::function<std::pair<KeySym, KeySym>(KeyCode)>& rowOf) {
    display_ = display;
    std::erase_if(held_, [&](const auto& entry) {
        const bool ours = rowOf(entry.first) == Visible(entry.second);
        if (!ours) {
            originals_.erase(entry.first);
            NoteBinding(session_, entry.first, NoSymbol, NoSymbol);
        }
        return !ours;
    });
    std::set<KeyCode> keycodes(emptyKeycodes.begin(), emptyKeycodes.end());
    for (const auto& [keycode, held] : held_) keycodes.insert(keycode);
    free_.assign(keycodes.begin(), keycodes.end());
}

bool SpareKeys::Holds(KeyCode keycode) const {
    const Held held = After(keycode);
    return !IsEmpty(held.levels[0], held.levels[1]);
}

SpareKeys::Held SpareKeys::After(KeyCode keycode) const {
    if (auto found = planned_.find(keycode); found != planned_.end()) return found->second;
    if (auto found = held_.find(keycode); found != held_.end()) return found->second;
    return Held{};
}

bool SpareKeys::Find(KeySym keysym, Fit fit, Place& place) {
    for (KeyCode keycode : free_) {
        const Held held = After(keycode);
        int level = -1;
        if (held.levels[0] == keysym && (held.whole || fit == Fit::Level)) {
            level = 0;
        } else if (!held.whole && fit == Fit::Level && held.levels[1] == keysym) {
            level = 1;
        }
        if (level < 0 || keysym == NoSymbol) continue;
        used_.insert(keycode);
        place = Place{keycode, level};
        return true;
    }
    return false;
}

SpareKeys::Reservation SpareKeys::Reserve(KeySym keysym, Fit fit, Place& place) {
    if (!display_ || free_.empty()) return Reservation::NoKeys;
    const auto plan = [&](KeyCode keycode, Held held, int level) {
        held.whole = fit == Fit::Whole;
        held.levels[level] = keysym;
        if (held.whole) held.levels[1] = keysym;
        planned_[keycode] = held;
        used_.insert(keycode);
        place = Place{keycode, level};
        return Reservation::Made;
    };
    // A Level keysym goes beside another one first, so that whole keycodes stay free.
    if (fit == Fit::Level) {
        for (KeyCode keycode : free_) {
            const Held held = After(keycode);
            if (!held.whole && held.levels[0] != NoSymbol && held.levels[1] == NoSymbol)
                return plan(keycode, held, 1);
        }
    }
    for (KeyCode keycode : free_) {
        const Held held = After(keycode);
        if (IsEmpty(held.levels[0], held.levels[1])) return plan(keycode, Held{}, 0);
    }
    // The keycode the run does not use that was used longest ago gives up its keysyms.
    KeyCode victim = 0;
    std::uint64_t oldest = 0;
    for (KeyCode keycode : free_) {
        if (used_.count(keycode)) continue;
        const std::uint64_t lastRun = After(keycode).lastRun;
        if (victim == 0 || lastRun < oldest) {
            victim = keycode;
            oldest = lastRun;
        }
    }
    if (victim == 0) return Reservation::RunFull;
    Held cleared;
    cleared.lastRun = oldest;
    return plan(victim, cleared, 0);
}

SpareKeys::Commitment SpareKeys::Commit(std::map<KeyCode, KeyCode>& moved) {
    if (planned_.empty()) return Commitment::Made;
    // A keysym replaced on a keycode that a run not yet confirmed used may still
    // be waiting to be read.
    const bool replacesUnread = std::any_of(planned_.begin(), planned_.end(), [this](const auto& entry) {
        auto held = held_.find(entry.first);
        if (held == held_.end() || held->second.lastRun <= confirmed_) return false;
        const auto before = Visible(held->second);
        const auto after = Visible(entry.second);
        return (before.first != NoSymbol && before.first != after.first) ||
               (before.second != NoSymbol && before.second != after.second);
    });
    if (replacesUnread) {
        confirm_();
        NoteConfirmed();
    }
    std::map<KeyCode, Held> changes = std::move(planned_);
    planned_.clear();
    return Apply(std::move(changes), moved);
}

void SpareKeys::RunSent() {
    ++runs_;
    for (KeyCode keycode : used_) {
        if (auto held = held_.find(keycode); held != held_.end()) held->second.lastRun = runs_;
    }
    used_.clear();
}

bool SpareKeys::ReadRows() {
    if (rows_) XkbFreeKeyboard(rows_, 0, True);
    rows_ = ReadKeyRows(display_, XkbKeySymsMask | XkbModifierMapMask);
    return rows_ != nullptr;
}

SpareKeys::Row SpareKeys::RowOf(KeyCode keycode) const {
    const XkbSymMapRec& map = rows_->map->key_sym_map[keycode];
    Row row;
    std::copy(std::begin(map.kt_index), std::end(map.kt_index), row.types);
    row.groupInfo = map.group_info;
    row.width = map.width;
    const KeySym* syms = XkbKeySymsPtr(rows_, keycode);
    row.syms.assign(syms, syms + XkbKeyNumSyms(rows_, keycode));
    return row;
}

void SpareKeys::WriteRow(KeyCode keycode, const Row& row) {
    KeySym* syms = XkbResizeKeySyms(rows_, keycode, static_cast<int>(row.syms.size()));
    std::copy(row.syms.begin(), row.syms.end(), syms);
    XkbSymMapRec& map = rows_->map->key_sym_map[keycode];
    std::copy(std::begin(row.types), std::end(row.types), map.kt_index);
    map.group_info = row.groupInfo;
    map.width = row.width;
}

bool SpareKeys::MoveTakenKeycodes(std::map<KeyCode, Held>& changes, std::map<KeyCode, KeyCode>& moved) {
    const std::set<KeyCode> ofOthers = KeycodesOfOtherBars(session_);
    const auto emptyRow = [this](int keycode) {
        return keycode >= rows_->min_key_code && keycode <= rows_->max_key_code &&
               XkbKeyNumSyms(rows_, static_cast<KeyCode>(keycode)) == 0 && rows_->map->modmap[keycode] == 0;
    };
    std::vector<KeyCode> taken;
    for (const auto& [keycode, held] : changes) {
        const bool binds = !IsEmpty(held.levels[0], held.levels[1]) && !held_.count(keycode);
        if (binds && (ofOthers.count(keycode) || !emptyRow(keycode))) taken.push_back(keycode);
    }
    for (KeyCode keycode : taken) {
        // Keycode 8 stays out: scan code 0 means "no key".
        int free = std::max(9, static_cast<int>(rows_->min_key_code));
        while (free <= rows_->max_key_code &&
               (!emptyRow(free) || ofOthers.count(static_cast<KeyCode>(free)) ||
                held_.count(static_cast<KeyCode>(free)) || changes.count(static_cast<KeyCode>(free))))
            ++free;
        if (free > rows_->max_key_code) return false;
        const auto replacement = static_cast<KeyCode>(free);
        changes[replacement] = changes[keycode];
        changes.erase(keycode);
        // Events of a keycode moved on an earlier try follow it here too.
        for (auto& [from, to] : moved) {
            if (to == keycode) to = replacement;
        }
        moved[keycode] = replacement;
        if (used_.erase(keycode)) used_.insert(replacement);
        std::erase(free_, keycode);
        free_.insert(std::upper_bound(free_.begin(), free_.end(), replacement), replacement);
    }
    return true;
}

SpareKeys::Commitment SpareKeys::Apply(std::map<KeyCode, Held> changes, std::map<KeyCode, KeyCode>& moved) {
    const auto keep = [this](KeyCode keycode, const Held& held) {
        const auto [plain, shifted] = Visible(held);
        NoteBinding(session_, keycode, plain, shifted);
        if (IsEmpty(held.levels[0], held.levels[1])) {
            held_.erase(keycode);
            originals_.erase(keycode);
            return;
        }
        const std::uint64_t lastRun = held_.count(keycode) ? held_[keycode].lastRun : held.lastRun;
        held_[keycode] = held;
        held_[keycode].lastRun = lastRun;
    };
    // The range in one request, the keys in between written back as they are
    // now, read just before. The server is held meanwhile, so that no other bar's
    // change made in between is written over with what was read before it.
    const ServerGrab grab(session_);
    const auto made = [](bool done) { return done ? Commitment::Made : Commitment::Refused; };
    if (!ReadRows()) return made(ApplyByCore(changes));
    if (!MoveTakenKeycodes(changes, moved)) {
        planned_ = std::move(changes);
        return Commitment::NoRoom;
    }
    for (const auto& [keycode, held] : changes) {
        if (!held_.count(keycode)) originals_[keycode] = RowOf(keycode);
        if (IsEmpty(held.levels[0], held.levels[1])) {
            WriteRow(keycode, originals_[keycode]);  // an empty row unless read when bound
        } else {
            Row row;
            // Shift picks the second level. Two characters of typing as written sit
            // on a key of the alphabetic type, which Lock takes to the second level
            // instead of capitalizing what the key types.
            row.types[0] = held.whole ? XkbTwoLevelIndex : XkbAlphabeticIndex;
            row.groupInfo = XkbSetNumGroups(0, 1);
            row.width = 2;
            const auto [plain, shifted] = Visible(held);
            row.syms = {plain, shifted};
            WriteRow(keycode, row);
        }
        keep(keycode, held);
    }
    return made(SendRows(display_, rows_, changes.begin()->first, changes.rbegin()->first) ||
                ApplyByCore(changes));
}

bool SpareKeys::ApplyByCore(const std::map<KeyCode, Held>& changes) {
    ErrorTrap trap(display_);
    for (const auto& [keycode, held] : changes) {
        const auto [plain, shifted] = Visible(held);
        KeySym row[2] = {plain, shifted};
        XChangeKeyboardMapping(display_, keycode, 2, row, 1);
    }
    return !trap.Failed();
}

void SpareKeys::Release() {
    if (!display_ || held_.empty()) return;
    const bool unconfirmed = std::any_of(
        held_.begin(), held_.end(), [this](const auto& entry) { return entry.second.lastRun > confirmed_; });
    if (unconfirmed) {
        confirm_();
        NoteConfirmed();
    }
    // Read afresh: the map may have changed since the keys were bound. A key that
    // no longer carries what was bound to it is left as it is.
    if (!ReadRows()) return;
    std::map<KeyCode, Held> changes;
    for (const auto& [keycode, held] : held_) {
        if (BoundLevels(rows_, keycode) == Visible(held)) changes[keycode] = Held{};
    }
    // Refused, the keycodes keep their keysyms; the next bar to type gives them back.
    std::map<KeyCode, KeyCode> moved;
    if (!changes.empty() && Apply(std::move(changes), moved) != Commitment::Made) return;
    held_.clear();
    originals_.clear();
    NoteAllUnbound(session_);
    XFlush(display_);
}

}  // namespace keystrip::x11
