// The compositor's globals that the layer-surface bar draws and takes the
// pointer with, bound on an event queue of the bar's own on the session's
// connection.
//
// The bar's events wait on that queue while a click types: the keyboard's and
// the windows' waits dispatch only the session's queue, so a click on the bar
// that comes meanwhile is taken after the typing, as a window system's queue
// holds it, and never inside it.
#pragma once

#include <wayland-client.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/wayland/session/wayland_session.h"

struct zwlr_layer_shell_v1;
struct xdg_wm_base;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct zwp_relative_pointer_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace keystrip::wayland {

class BarGlobals;

// An output as the compositor describes it; its rectangle in the layout's
// logical coordinates. wlroots compositors tell an output's place in the layout
// only through its xdg output (wl_output's position is 0,0 there).
struct BarOutput {
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    bool logical = false;  // the xdg output has told the logical rectangle
    PixelRect logicalRect;
    std::uint32_t name = 0;
    int x = 0;
    int y = 0;
    int modeWidth = 0;
    int modeHeight = 0;
    int transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int scale = 1;
    BarGlobals* globals = nullptr;
    PixelRect Rect() const;
};

class BarGlobals {
public:
    explicit BarGlobals(Session& session);
    ~BarGlobals();
    BarGlobals(const BarGlobals&) = delete;
    BarGlobals& operator=(const BarGlobals&) = delete;

    // True when the compositor offers everything a layer-surface bar needs.
    bool Usable() const;

    Session& TheSession() { return session_; }
    wl_event_queue* Queue() const { return queue_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    wl_seat* Seat() const { return seat_; }
    zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    xdg_wm_base* WmBase() const { return wmBase_; }
    // Null where the compositor offers none (sway 1.7 offers no fractional scales).
    wp_fractional_scale_manager_v1* FractionalScales() const { return fractionalScales_; }
    wp_viewporter* Viewporter() const { return viewporter_; }
    // Null where the compositor tells no relative pointer motion.
    zwp_relative_pointer_manager_v1* RelativePointers() const { return relativePointers_; }
    const std::vector<std::unique_ptr<BarOutput>>& Outputs() const { return outputs_; }
    const BarOutput* OutputOf(const wl_output* output) const;
    // The seat's capabilities as last told (WL_SEAT_CAPABILITY_*), and who is
    // told of a change: a seat gains a pointer when a device appears.
    std::uint32_t SeatCapabilities() const { return seatCapabilities_; }
    void OnSeatCapabilities(std::function<void()> changed) { seatChanged_ = std::move(changed); }
    void SeatCapabilitiesAre(std::uint32_t capabilities);
    // Who is told when an output has told all of a change (its scale, its mode).
    void OnOutputsChanged(std::function<void()> changed) { outputsChanged_ = std::move(changed); }
    void OutputsChanged() {
        if (outputsChanged_) outputsChanged_();
    }

    // Handles the bar's events that have come.
    void Dispatch();
    // Returns once the compositor has handled the bar's requests and the bar its
    // answers, or the time is up (false then).
    bool Roundtrip(std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // Calls done once the compositor has handled the requests sent so far.
    void AfterRequests(std::function<void()> done);

    // For the registry's listener.
    void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void OnGlobalRemove(std::uint32_t name);

private:
    // Asks for the output's place in the layout, where the compositor tells it.
    void DescribeLogically(BarOutput& output);

    Session& session_;
    wl_event_queue* queue_ = nullptr;
    wl_display* wrapper_ = nullptr;  // the display, its requests' objects on the bar's queue
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    zwp_relative_pointer_manager_v1* relativePointers_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    std::vector<std::unique_ptr<BarOutput>> outputs_;
    std::uint32_t seatCapabilities_ = 0;
    std::function<void()> seatChanged_;
    std::function<void()> outputsChanged_;
};

// The layer shell's version the bar speaks.
inline constexpr std::uint32_t kLayerShellVersion = 4;

}  // namespace keystrip::wayland
