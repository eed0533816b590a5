/*
 * Binds the compositor's globals on a private event queue and keeps a BarOutput for each
 * wl_output. The registry listener feeds OnGlobal and OnGlobalRemove. The output, xdg-output and
 * seat listeners write into BarOutput fields or into BarGlobals, and a wl_output's done event
 * passes the change on through OutputsChanged. The constructor must run two roundtrips before the
 * bindings and output descriptions can be relied on. Dispatch and Roundtrip are the only ways
 * events on this queue get handled, and the session does all reading from the connection.
 */
#include "platform/wayland/bar/bar_globals.h"

#include <algorithm>
#include <cstring>

#include "fractional-scale-client.h"
#include "layer-shell-client.h"
#include "relative-pointer-client.h"
#include "viewporter-client.h"
#include "xdg-output-client.h"
#include "xdg-shell-client.h"

namespace keystrip::wayland {
namespace {

// Highest versions bound. A compositor that offers more is bound at these, and one that offers
// less is bound at its own version (see bind in OnGlobal).
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kOutputVersion = 2;

// The registry listener's data is the BarGlobals itself, so each global announced on the bar's
// queue reaches OnGlobal.
const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        static_cast<BarGlobals*>(data)->OnGlobal(registry, name, interface, version);
    },
    [](void* data, wl_registry*, uint32_t name) { static_cast<BarGlobals*>(data)->OnGlobalRemove(name); },
};

// The compositor may end a client that leaves a ping unanswered, so every ping gets its pong at
// once. No state is needed, hence the null data.
const xdg_wm_base_listener kWmBaseListener = {
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// The data is the BarOutput. The last two slots (name, description) stay null because version 2
// never sends those events.
const wl_output_listener kOutputListener = {
    [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
       int32_t transform) {
        auto* output = static_cast<BarOutput*>(data);
        output->x = x;
        output->y = y;
        output->transform = transform;
    },
    [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        // Only the current mode sizes the output. Other advertised modes are ignored.
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        auto* output = static_cast<BarOutput*>(data);
        output->modeWidth = width;
        output->modeHeight = height;
    },
    [](void* data, wl_output*) {
        // Done closes one batch of geometry, mode and scale events, so listeners hear about a
        // change once it is complete.
        if (BarGlobals* globals = static_cast<BarOutput*>(data)->globals) globals->OutputsChanged();
    },
    [](void* data, wl_output*, int32_t factor) {
        // A factor below 1 is taken as 1, so Rect never divides by zero.
        static_cast<BarOutput*>(data)->scale = std::max(1, factor);
    },
    nullptr,
    nullptr,
};

const wl_seat_listener kSeatListener = {
    [](void* data, wl_seat*, uint32_t capabilities) {
        static_cast<BarGlobals*>(data)->SeatCapabilitiesAre(capabilities);
    },
    [](void*, wl_seat*, const char*) {},
};

const zxdg_output_v1_listener kXdgOutputListener = {
    [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        auto* output = static_cast<BarOutput*>(data);
        // The position event keeps any size already told. For example, {0,0,1920,1080} moved to
        // 1920,0 becomes {1920,0,3840,1080}.
        const int width = output->logicalRect.right - output->logicalRect.left;
        const int height = output->logicalRect.bottom - output->logicalRect.top;
        output->logicalRect = {x, y, x + width, y + height};
    },
    [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        // The size event keeps the position already told. Only a positive size makes the logical
        // rectangle count in Rect.
        auto* output = static_cast<BarOutput*>(data);
        output->logicalRect.right = output->logicalRect.left + width;
        output->logicalRect.bottom = output->logicalRect.top + height;
        output->logical = width > 0 && height > 0;
    },
    [](void*, zxdg_output_v1*) {},
    [](void*, zxdg_output_v1*, const char*) {},
    [](void*, zxdg_output_v1*, const char*) {},
};

}  // namespace

// Falls back to the wl_output description when no logical rectangle has been told. For example,
// mode 3840x2160 with transform 90 (odd), scale 2, at 0,0 gives {0,0,1080,1920}.
PixelRect BarOutput::Rect() const {
    if (logical) return logicalRect;
    int width = modeWidth, height = modeHeight;
    // Turned a quarter, the output is as wide as its mode is high.
    if (transform % 2 == 1) std::swap(width, height);
    return {x, y, x + width / scale, y + height / scale};
}

// On an unusable session, queue_ stays null, and every later method returns early on that.
BarGlobals::BarGlobals(Session& session) : session_(session) {
    if (!session_.Usable()) return;
    wl_display* display = session_.Display();
    queue_ = wl_display_create_queue(display);
    wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    registry_ = wl_display_get_registry(wrapper_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what the outputs and the seat tell once bound.
    Roundtrip();
    // Events of objects bound in the first roundtrip only arrive once a second round has been
    // answered.
    Roundtrip();
}

// The xdg outputs go before their wl_outputs, and the managers before the registry. The wrapper
// and queue go last, after the destroy requests have been flushed.
BarGlobals::~BarGlobals() {
    if (!queue_) return;
    for (auto& output : outputs_) {
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (relativePointers_) zwp_relative_pointer_manager_v1_destroy(relativePointers_);
    if (fractionalScales_) wp_fractional_scale_manager_v1_destroy(fractionalScales_);
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (layerShell_) {
        // The destroy request of zwlr_layer_shell_v1 exists from version 3 on. An older binding is
        // only freed on the client side.
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(layerShell_)) >= 3)
            zwlr_layer_shell_v1_destroy(layerShell_);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    }
    if (seat_) wl_seat_destroy(seat_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    wl_registry_destroy(registry_);
    wl_proxy_wrapper_destroy(wrapper_);
    // Sends the destroy requests before the queue they were made on goes away.
    session_.Flush();
    wl_event_queue_destroy(queue_);
}

// Only these five are required. The fractional scale manager, viewporter, relative pointer manager
// and xdg output manager may stay null.
bool BarGlobals::Usable() const { return compositor_ && shm_ && seat_ && layerShell_ && wmBase_; }

void BarGlobals::OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface,
                          std::uint32_t version) {
    // Binds at the lower of the advertised version and the highest one supported here.
    const auto bind = [&](const wl_interface* type, std::uint32_t most) {
        return wl_registry_bind(registry, name, type, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
        // The first seat, as the keyboard's.
        seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
        // The seat's capabilities arrive on the next roundtrip and go to SeatCapabilitiesAre.
        wl_seat_add_listener(seat_, &kSeatListener, this);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        layerShell_ =
            static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
        // Not a duplicate of the earlier check. xdg_wm_base needs its pong handler as soon as it
        // is bound.
        xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, nullptr);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        fractionalScales_ =
            static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
        relativePointers_ = static_cast<zwp_relative_pointer_manager_v1*>(
            bind(&zwp_relative_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 2));
        // Globals are announced in any order. Outputs bound before the manager get their xdg
        // outputs here, and later ones in the wl_output branch.
        for (auto& output : outputs_) DescribeLogically(*output);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // Owned by outputs_. Its address is the listener data of both the wl_output and its xdg
        // output, so it must stay where it is until both are destroyed.
        auto output = std::make_unique<BarOutput>();
        output->name = name;
        output->globals = this;
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        // Has no effect until the xdg output manager has been bound.
        DescribeLogically(*output);
        outputs_.push_back(std::move(output));
    }
}

void BarGlobals::DescribeLogically(BarOutput& output) {
    // Skipped without a manager or when already asked, so an output never gets two xdg outputs.
    if (!xdgOutputs_ || output.xdgOutput) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

void BarGlobals::OnGlobalRemove(std::uint32_t name) {
    // Only outputs are tracked for removal. A removed output's proxies are destroyed before its
    // BarOutput is erased.
    std::erase_if(outputs_, [name](const std::unique_ptr<BarOutput>& output) {
        if (output->name != name) return false;
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
        return true;
    });
}

const BarOutput* BarGlobals::OutputOf(const wl_output* output) const {
    for (const auto& known : outputs_)
        if (known->output == output) return known.get();
    return nullptr;
}

void BarGlobals::SeatCapabilitiesAre(std::uint32_t capabilities) {
    seatCapabilities_ = capabilities;
    if (seatChanged_) seatChanged_();
}

// Only runs events already read from the connection. Reading is left to the session's Pump or
// WaitUntil.
void BarGlobals::Dispatch() {
    if (queue_ && session_.Usable()) wl_display_dispatch_queue_pending(session_.Display(), queue_);
}

// Without a queue or a usable session, done is never called.
void BarGlobals::AfterRequests(std::function<void()> done) {
    if (!queue_ || !session_.Usable()) return;
    static const wl_callback_listener listener = {[](void* data, wl_callback* callback, uint32_t) {
        auto* call = static_cast<std::function<void()>*>(data);
        wl_callback_destroy(callback);
        (*call)();
        delete call;
    }};
    // The sync goes through the wrapper, so its done event lands on the bar's queue. It is only
    // handled by this queue's dispatch.
    wl_callback* callback = wl_display_sync(wrapper_);
    // The heap copy of done belongs to the callback. The listener calls it once and then deletes
    // it.
    wl_callback_add_listener(callback, &listener, new std::function<void()>(std::move(done)));
}

bool BarGlobals::Roundtrip(std::chrono::milliseconds timeout) {
    if (!queue_ || !session_.Usable()) return false;
    // Shared, so a callback that fires after a timed-out wait still writes to live memory.
    auto done = std::make_shared<bool>(false);
    AfterRequests([done] { *done = true; });
    // Sends the sync request; without the flush, the wait would run until it timed out.
    session_.Flush();
    return session_.WaitUntil(
        [this, done] {
            Dispatch();
            return *done;
        },
        timeout);
}

}  // namespace keystrip::wayland
