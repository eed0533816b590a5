/*
 * Keeps a list of the compositor's toplevel windows, built from the foreign toplevel protocol's
 * events, and answers which one is active and in what order they were seen to become active. The
 * manager's listener adds an entry for each new handle. Each handle's title and state events fill
 * pending fields, which Done commits, numbering each fresh activation from a counter; Closed drops
 * the entry. The listeners run only while the session pumps events, so Update, Activate and
 * AwaitActive drive them through the session. Entries live in a std::list, so the pointer that
 * each handle's listener holds stays valid as other entries come and go.
 */
#include "platform/wayland/windows/toplevels.h"

#include <algorithm>
#include <chrono>

#include "foreign-toplevel-client.h"

namespace keystrip::wayland {
namespace {

// How long the bar waits for a toplevel it activated to be active before it types.
constexpr auto kActivationWait = std::chrono::seconds(2);

// The user data of every handle's listener is its entry in the list.
Toplevel* Self(void* data) { return static_cast<Toplevel*>(data); }

const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {
    // title
    [](void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) { Self(data)->pendingTitle = title; },
    // app_id, output_enter, output_leave
    [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    // state
    [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        bool activated = false;
        // The array holds states->size bytes of 32-bit state values; any one of them equal to
        // activated makes the toplevel active.
        const auto* state = static_cast<const uint32_t*>(states->data);
        for (std::size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
            activated = activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        Self(data)->pendingActivated = activated;
    },
    // done
    [](void* data, zwlr_foreign_toplevel_handle_v1*) { Self(data)->owner->Done(*Self(data)); },
    // closed
    [](void* data, zwlr_foreign_toplevel_handle_v1*) { Self(data)->owner->Closed(*Self(data)); },
    // parent
    [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
};

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {
    [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
        static_cast<Toplevels*>(data)->Added(handle);
    },
    [](void*, zwlr_foreign_toplevel_manager_v1*) {},
};

}  // namespace

Toplevels::Toplevels(Session& session) : session_(session) {
    // The manager is bound only now, with this listener ready, because it announces every existing
    // toplevel as soon as it is bound; without a manager the list stays empty.
    zwlr_foreign_toplevel_manager_v1* manager = session_.BindToplevels();
    if (!manager) return;
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &kManagerListener, this);
    // The compositor lists the toplevels that exist at once.
    session_.Roundtrip();
}

Toplevels::~Toplevels() {
    for (Toplevel& toplevel : toplevels_) {
        if (toplevel.handle && session_.Usable()) zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    }
}

void Toplevels::Added(zwlr_foreign_toplevel_handle_v1* handle) {
    Toplevel& toplevel = toplevels_.emplace_back();
    toplevel.owner = this;
    toplevel.id = nextId_++;
    toplevel.handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, &toplevel);
}

void Toplevels::Done(Toplevel& toplevel) {
    toplevel.title = toplevel.pendingTitle;
    // Only a change from inactive to active takes a new number: a toplevel activated third, after
    // two others, gets 3, and staying active through later done events keeps that number.
    if (toplevel.pendingActivated && !toplevel.activated) toplevel.activatedAt = ++activations_;
    toplevel.activated = toplevel.pendingActivated;
}

void Toplevels::Closed(Toplevel& toplevel) {
    toplevel.closed = true;
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    toplevel.handle = nullptr;
    // The id is copied because the entry behind the reference is erased during remove_if, and a
    // captured reference would then be read after that.
    const std::uint64_t id = toplevel.id;
    toplevels_.remove_if([id](const Toplevel& t) { return t.id == id; });
}

void Toplevels::Update() { session_.Pump(); }

std::vector<const Toplevel*> Toplevels::FrontToBack() const {
    std::vector<const Toplevel*> order;
    for (const Toplevel& toplevel : toplevels_) order.push_back(&toplevel);
    // Stable: those never seen active keep the compositor's order, behind the others.
    std::stable_sort(order.begin(), order.end(), [](const Toplevel* a, const Toplevel* b) {
        // Example: B is active at 3, C was last active at 2 and A was never active (0), so the
        // order is B, C, A; never-active toplevels tie at 0, and the stable sort keeps them in
        // list order.
        if (a->activated != b->activated) return a->activated;
        return a->activatedAt > b->activatedAt;
    });
    return order;
}

const Toplevel* Toplevels::Find(std::uint64_t id) const {
    for (const Toplevel& toplevel : toplevels_) {
        if (toplevel.id == id) return &toplevel;
    }
    return nullptr;
}

const Toplevel* Toplevels::Active() const {
    const std::vector<const Toplevel*> order = FrontToBack();
    return !order.empty() && order[0]->activated ? order[0] : nullptr;
}

const Toplevel* Toplevels::ActiveBefore() const {
    const std::vector<const Toplevel*> order = FrontToBack();
    // When the front toplevel is active, the one behind it is taken, else the front one itself;
    // one never seen active (0) counts as no earlier active toplevel.
    std::size_t next = !order.empty() && order[0]->activated ? 1 : 0;
    return next < order.size() && order[next]->activatedAt != 0 ? order[next] : nullptr;
}

bool Toplevels::Activate(std::uint64_t id) {
    const Toplevel* toplevel = Find(id);
    if (!toplevel || !session_.Seat() || !session_.Usable()) return false;
    zwlr_foreign_toplevel_handle_v1_activate(toplevel->handle, session_.Seat());
    session_.Flush();
    return session_.WaitUntil(
        [this, id] {
            const Toplevel* t = Find(id);
            // A toplevel that closed meanwhile also ends the wait, so true can mean it is gone.
            return !t || t->activated;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(kActivationWait));
}

}  // namespace keystrip::wayland

namespace keystrip::wayland {

bool Toplevels::AwaitActive(const std::function<bool(const Toplevel&)>& is,
                            std::chrono::milliseconds timeout) {
    return session_.WaitUntil(
        [&] {
            const Toplevel* active = Active();
            return active && is(*active);
        },
        timeout);
}

}  // namespace keystrip::wayland
