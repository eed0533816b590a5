// The compositor's toplevel windows as its toplevel manager tells of them: their
// titles, which one is active, and the order in which the bar saw them become
// active.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/wayland/session/wayland_session.h"

struct zwlr_foreign_toplevel_handle_v1;

namespace keystrip::wayland {

class Toplevels;

struct Toplevel {
    Toplevels* owner = nullptr;
    std::uint64_t id = 0;  // unique in this process, never reused
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    std::string title;  // UTF-8, as last done
    bool activated = false;
    std::uint64_t activatedAt = 0;  // when the bar last saw it become active; 0 never
    // Told since the last done event.
    std::string pendingTitle;
    bool pendingActivated = false;
    bool closed = false;
};

class Toplevels {
public:
    explicit Toplevels(Session& session);
    ~Toplevels();
    Toplevels(const Toplevels&) = delete;
    Toplevels& operator=(const Toplevels&) = delete;

    // Takes in what the compositor has told since.
    void Update();
    // Every open toplevel, front to back as far as anyone can know: the active
    // one, then the others by their last activation that the bar saw, then in
    // the compositor's order.
    std::vector<const Toplevel*> FrontToBack() const;
    const Toplevel* Find(std::uint64_t id) const;
    // The active toplevel, and the one that was active before it; null when none.
    const Toplevel* Active() const;
    const Toplevel* ActiveBefore() const;
    // Asks the compositor to activate it on the bar's seat, and waits, bounded,
    // until it says so. False when it did not.
    bool Activate(std::uint64_t id);
    // Waits, bounded, until the active toplevel is one that is() accepts.
    bool AwaitActive(const std::function<bool(const Toplevel&)>& is, std::chrono::milliseconds timeout);

    // For the listeners.
    void Added(zwlr_foreign_toplevel_handle_v1* handle);
    Toplevel* Of(zwlr_foreign_toplevel_handle_v1* handle);
    void Done(Toplevel& toplevel);
    void Closed(Toplevel& toplevel);

private:
    Session& session_;
    std::list<Toplevel> toplevels_;  // in the compositor's order (as it announced them)
    std::uint64_t nextId_ = 1;
    std::uint64_t activations_ = 0;
};

}  // namespace keystrip::wayland
