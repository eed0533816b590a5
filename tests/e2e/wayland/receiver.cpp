// A small native Wayland client that records the keys it receives, for the
// end-to-end tests on a wlroots compositor.
//
//   wayland_receiver TITLE FILE
//       shows a window titled TITLE and appends to FILE the characters typed
//       into it (UTF-8, Return as a line break; other control characters left
//       out), read with the keymap and modifiers the compositor sends, as
//       toolkits read them; to FILE.keys one line per key press: the keysym's
//       name and the characters it gave; and keeps in FILE.down the keys the
//       compositor holds pressed for it ("none" when none), and in FILE.focus
//       "in" or "out"; FILE.focus-log gains one such line at every change.
//   wayland_receiver TITLE FILE --fill
//       the same, its window white all over at whatever size the compositor
//       gives it (else 360 by 160 pixels at its top-left corner).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "xdg-shell-client.h"

namespace {

// State shared by every listener, which reaches it through the data pointer given at registration:
// the bound globals, the surface and its buffer, the xkb keymap and state, the held keys and the
// output files.
struct Receiver {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    bool configured = false;
    bool fill = false;
    int width = 360;  // of the buffer attached
    int height = 160;
    int wantedWidth = 0;  // as the compositor configured the window; 0 for the client's choice
    int wantedHeight = 0;
    // The xkb context exists from construction; keymap and state stay null until the compositor
    // sends a keymap, and presses before then are recorded only in the held set.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    std::set<uint32_t> down;
    std::string path;
    FILE* text = nullptr;
    FILE* keys = nullptr;
    bool running = true;

    void Note(const char* suffix, const std::string& content) const {
        // Writes a .new file and renames it over the target, so a test reading the file sees
        // either the old content or the whole new one; a failed open leaves the target untouched.
        const std::string target = path + suffix, temporary = target + ".new";
        if (FILE* file = std::fopen(temporary.c_str(), "w")) {
            std::fputs(content.c_str(), file);
            std::fclose(file);
            std::rename(temporary.c_str(), target.c_str());
        }
    }
    void LogFocus(const char* state) const {
        Note(".focus", std::string(state) + "\n");
        // The focus log is only ever appended to, so it keeps every change between in and out.
        if (FILE* log = std::fopen((path + ".focus-log").c_str(), "a")) {
            std::fprintf(log, "%s\n", state);
            std::fclose(log);
        }
    }
    void NoteDown() const {
        std::string list;
        // The numbers are the raw key codes the compositor sends, in ascending order because
        // std::set sorts them.
        for (uint32_t key : down) list += (list.empty() ? "" : " ") + std::to_string(key);
        Note(".down", (list.empty() ? "none" : list) + "\n");
    }
};

wl_buffer* WhiteBuffer(wl_shm* shm, int width, int height) {
    // Four bytes per pixel for XRGB8888; at 360 by 160 that is a stride of 1440 and 230400 bytes.
    const int stride = width * 4, size = stride * height;
    const int fd = memfd_create("receiver", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return nullptr;
    // Every byte set to 0xff makes each pixel white; the mapping can go once it is filled, because
    // the pool is made from the file descriptor.
    std::memset(pixels, 0xff, size);
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

Receiver* Of(void* data) { return static_cast<Receiver*>(data); }

const wl_keyboard_listener kKeyboardListener = {
    // keymap
    [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        Receiver& r = *Of(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            // The keymap arrives as a file descriptor holding keymap text; it is mapped read-only,
            // compiled and unmapped, and only a successful compile replaces the old state and
            // keymap.
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                xkb_keymap* keymap =
                    xkb_keymap_new_from_string(r.context, static_cast<const char*>(text),
                                               XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
                munmap(text, size);
                if (keymap) {
                    if (r.state) xkb_state_unref(r.state);
                    if (r.keymap) xkb_keymap_unref(r.keymap);
                    r.keymap = keymap;
                    r.state = xkb_state_new(keymap);
                }
            }
        }
        close(fd);
    },
    // enter
    [](void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array* keys) {
        Receiver& r = *Of(data);
        // On entering focus, the compositor lists the keys already held; the array's byte size
        // divided by four gives their count.
        r.down.clear();
        const auto* key = static_cast<const uint32_t*>(keys->data);
        for (std::size_t i = 0; i < keys->size / sizeof(uint32_t); ++i) r.down.insert(key[i]);
        r.NoteDown();
        r.LogFocus("in");
    },
    // leave
    [](void* data, wl_keyboard*, uint32_t, wl_surface*) {
        Receiver& r = *Of(data);
        r.down.clear();
        r.NoteDown();
        r.LogFocus("out");
    },
    // key
    [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t pressed) {
        Receiver& r = *Of(data);
        // The held set and .down change on both press and release; only presses go on to be
        // translated and logged.
        if (pressed)
            r.down.insert(key);
        else
            r.down.erase(key);
        r.NoteDown();
        if (!pressed || !r.state) return;
        // Wayland sends evdev key codes, which xkb numbers 8 higher, so a press of code 30 is
        // looked up as keycode 38.
        const xkb_keycode_t keycode = key + 8;
        char name[64] = "NoSymbol", chars[64] = "";
        xkb_keysym_get_name(xkb_state_key_get_one_sym(r.state, keycode), name, sizeof name);
        xkb_state_key_get_utf8(r.state, keycode, chars, sizeof chars);
        std::string typed = chars;
        if (typed == "\r") typed = "\n";
        std::fprintf(r.keys, "%s %s\n", name, typed.c_str());
        // Other control characters below 0x20, and DEL, are kept out of FILE but still appear in
        // the .keys line.
        if (!typed.empty() && (static_cast<unsigned char>(typed[0]) >= 0x20 || typed == "\n") &&
            typed != "\x7f")
            std::fputs(typed.c_str(), r.text);
        // Both files are flushed after every press, so a test can read them while the client runs.
        std::fflush(r.keys);
        std::fflush(r.text);
    },
    // modifiers
    [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
       uint32_t group) {
        Receiver& r = *Of(data);
        // Without this update, the state would ignore Shift and the other modifiers when it turns
        // keys into characters.
        if (r.state) xkb_state_update_mask(r.state, depressed, latched, locked, 0, 0, group);
    },
    // repeat_info
    [](void*, wl_keyboard*, int32_t, int32_t) {},
};

const xdg_wm_base_listener kWmBaseListener = {
    [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }};

const xdg_surface_listener kSurfaceListener = {[](void* data, xdg_surface* surface, uint32_t serial) {
    Receiver& r = *Of(data);
    // Each configure is acknowledged before the commit that follows it, as xdg-shell requires.
    xdg_surface_ack_configure(surface, serial);
    // A new buffer is made only with --fill and a nonzero size that differs from the current
    // buffer; a failed allocation keeps the old buffer and its size.
    const bool resized = r.fill && r.wantedWidth > 0 && r.wantedHeight > 0 &&
                         (r.wantedWidth != r.width || r.wantedHeight != r.height);
    if (resized) {
        if (wl_buffer* buffer = WhiteBuffer(r.shm, r.wantedWidth, r.wantedHeight)) {
            wl_buffer_destroy(r.buffer);
            r.buffer = buffer;
            r.width = r.wantedWidth;
            r.height = r.wantedHeight;
        }
    }
    // The first configure attaches the initial buffer; later ones commit again only after a
    // resize.
    if (!r.configured || resized) {
        r.configured = true;
        wl_surface_attach(r.surface, r.buffer, 0, 0);
        wl_surface_damage_buffer(r.surface, 0, 0, r.width, r.height);
        wl_surface_commit(r.surface);
    }
}};

const xdg_toplevel_listener kToplevelListener = {
    [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
        // The size is only recorded here; 0 by 0 leaves the size to the client, and the
        // xdg_surface configure that follows applies it.
        Of(data)->wantedWidth = width;
        Of(data)->wantedHeight = height;
    },
    [](void* data, xdg_toplevel*) { Of(data)->running = false; },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        // Globals are bound at fixed versions, the seat at most at 5, and only the first seat is
        // kept.
        Receiver& r = *Of(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0)
            r.compositor =
                static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
        else if (std::strcmp(interface, wl_shm_interface.name) == 0)
            r.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !r.seat)
            r.seat = static_cast<wl_seat*>(
                wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5));
        else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
            r.wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    },
    [](void*, wl_registry*, uint32_t) {},
};

}  // namespace

int main(int argc, char** argv) {
    // Exits with 64 on wrong usage, and with 2 when the compositor, a file or a global is missing.
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--fill") == 0)) {
        std::fprintf(stderr, "usage: wayland_receiver TITLE FILE [--fill]\n");
        return 64;
    }
    Receiver r;
    r.path = argv[2];
    r.text = std::fopen(argv[2], "a");
    r.keys = std::fopen((r.path + ".keys").c_str(), "a");
    wl_display* display = wl_display_connect(nullptr);
    if (!display || !r.text || !r.keys) {
        std::fprintf(stderr, "wayland_receiver: no compositor or no file\n");
        return 2;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &r);
    // One roundtrip delivers the registry's globals through kRegistryListener before they are
    // checked.
    wl_display_roundtrip(display);
    if (!r.compositor || !r.shm || !r.seat || !r.wmBase) {
        std::fprintf(stderr, "wayland_receiver: the compositor lacks a global it needs\n");
        return 2;
    }
    xdg_wm_base_add_listener(r.wmBase, &kWmBaseListener, &r);
    wl_keyboard_add_listener(wl_seat_get_keyboard(r.seat), &kKeyboardListener, &r);
    // The .down and .focus files exist with their starting contents before any window appears.
    r.NoteDown();
    r.Note(".focus", "out\n");
    r.fill = argc > 3 && std::strcmp(argv[3], "--fill") == 0;
    r.buffer = WhiteBuffer(r.shm, r.width, r.height);
    r.surface = wl_compositor_create_surface(r.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(r.wmBase, r.surface);
    xdg_surface_add_listener(surface, &kSurfaceListener, &r);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, &r);
    xdg_toplevel_set_title(toplevel, argv[1]);
    xdg_toplevel_set_app_id(toplevel, "keystrip-receiver");
    // This first commit carries no buffer; it asks the compositor for the configure that attaches
    // one.
    wl_surface_commit(r.surface);
    // Dispatching stops on a toplevel close or a connection error, and both end with status 0.
    while (r.running && wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
