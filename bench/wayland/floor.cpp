// The Wayland typing benchmark's floor: a minimal virtual-keyboard client that
// types texts into a toplevel with the least work the compositor's protocols allow.
//
//   floor TARGET ELSEWHERE FILE TEXT_FILE...
//       makes a virtual keyboard whose keymap is the US layout with the
//       characters it lacks on empty keycodes (sent before any clock starts).
//       For each text:
//       activates the toplevel titled ELSEWHERE and waits until it is active,
//       then, with the clock started, activates the toplevel titled TARGET,
//       waits until it is active and sends the text's key events (Shift around
//       a character that needs it) with one flush; prints the seconds until FILE
//       has grown by the text's bytes, and until it first grew.
// Built by bench/wayland/type-bench.
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foreign-toplevel-client.h"
#include "virtual-keyboard-client.h"

namespace {

struct Toplevel {
    std::string title, pendingTitle;
    bool active = false, pendingActive = false;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
};

wl_seat* seat = nullptr;
zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
zwlr_foreign_toplevel_manager_v1* manager = nullptr;
std::vector<Toplevel*> toplevels;

const zwlr_foreign_toplevel_handle_v1_listener kHandle = {
    [](void* d, zwlr_foreign_toplevel_handle_v1*, const char* t) {
        static_cast<Toplevel*>(d)->pendingTitle = t;
    },
    [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    [](void* d, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        auto* t = static_cast<Toplevel*>(d);
        t->pendingActive = false;
        for (std::size_t i = 0; i < states->size / 4; ++i)
            if (static_cast<uint32_t*>(states->data)[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                t->pendingActive = true;
    },
    [](void* d, zwlr_foreign_toplevel_handle_v1*) {
        auto* t = static_cast<Toplevel*>(d);
        t->title = t->pendingTitle;
        t->active = t->pendingActive;
    },
    [](void*, zwlr_foreign_toplevel_handle_v1*) {},
    [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
};
const zwlr_foreign_toplevel_manager_v1_listener kManager = {
    [](void*, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
        auto* t = new Toplevel;
        t->handle = handle;
        toplevels.push_back(t);
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandle, t);
    },
    [](void*, zwlr_foreign_toplevel_manager_v1*) {},
};
const wl_registry_listener kRegistry = {
    [](void*, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
        if (!std::strcmp(interface, wl_seat_interface.name) && !seat)
            seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
        else if (!std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name))
            keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
                wl_registry_bind(r, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
        else if (!std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name)) {
            manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
                wl_registry_bind(r, name, &zwlr_foreign_toplevel_manager_v1_interface, 3));
            zwlr_foreign_toplevel_manager_v1_add_listener(manager, &kManager, nullptr);
        }
    },
    [](void*, wl_registry*, uint32_t) {},
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
off_t SizeOf(const char* path) {
    struct stat s {};
    return stat(path, &s) == 0 ? s.st_size : 0;
}

Toplevel* Titled(const std::string& title) {
    for (Toplevel* t : toplevels)
        if (t->title == title) return t;
    return nullptr;
}

void ActivateAndAwait(wl_display* display, Toplevel* toplevel) {
    zwlr_foreign_toplevel_handle_v1_activate(toplevel->handle, seat);
    wl_display_flush(display);
    const double deadline = Now() + 5;
    while (!toplevel->active && Now() < deadline) {
        pollfd in{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&in, 1, 1) > 0) wl_display_dispatch(display);
        wl_display_dispatch_pending(display);
    }
}

std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3f >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: floor TARGET ELSEWHERE FILE TEXT_FILE...\n");
        return 64;
    }
    std::vector<std::string> texts;
    for (int i = 4; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        texts.push_back(all.str());
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 2;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, nullptr);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    Toplevel* target = Titled(argv[1]);
    Toplevel* elsewhere = Titled(argv[2]);
    if (!seat || !keyboards || !manager || !target || !elsewhere) {
        std::fprintf(stderr, "floor: the compositor lacks a protocol, or a toplevel is missing\n");
        return 2;
    }

    // The US keymap's keys of each character, plain or with Shift.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = xkb_state_new(keymap);
    const xkb_keycode_t shiftKey = 50;
    struct Key {
        xkb_keycode_t keycode;
        bool shift;
    };
    std::map<char32_t, Key> keys;
    std::vector<xkb_keycode_t> free;
    for (xkb_keycode_t kc = 9; kc <= 255; ++kc)
        if (xkb_keymap_num_layouts_for_key(keymap, kc) == 0) free.push_back(kc);
    for (int shift = 1; shift >= 0; --shift) {
        xkb_state_update_mask(state, shift ? 1 : 0, 0, 0, 0, 0, 0);
        for (xkb_keycode_t kc = 9; kc <= 255; ++kc) {
            const char32_t cp = xkb_state_key_get_utf32(state, kc);
            if (cp >= 0x20 && cp != 0x7f) keys[cp] = Key{kc, shift == 1};
        }
    }
    keys[U'\n'] = Key{36, false};  // Return
    // The characters the layout lacks, each on an empty keycode.
    std::string symbols, names;
    std::size_t next = 0;
    for (const std::string& text : texts) {
        for (char32_t cp : Decode(text)) {
            if (keys.count(cp) || next >= free.size()) continue;
            const xkb_keycode_t kc = free[next++];
            const char* known = xkb_keymap_key_get_name(keymap, kc);
            char name[16], line[96];
            std::snprintf(name, sizeof name, "%s", known ? known : ("F" + std::to_string(kc)).c_str());
            if (!known) {
                std::snprintf(line, sizeof line, "\n\t<%s> = %u;", name, kc);
                names += line;
            }
            std::snprintf(line, sizeof line, "\n\tkey <%s> { [ U%04X ] };", name, static_cast<unsigned>(cp));
            symbols += line;
            keys[cp] = Key{kc, false};
        }
    }
    char* written = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::string text = written;
    std::free(written);
    text.insert(text.find("\n};", text.find("xkb_symbols")), symbols);
    text.insert(text.find("\n};", text.find("xkb_keycodes")), names);

    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
    const int fd = memfd_create("floor-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1)) return 2;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, text.size() + 1);
    close(fd);
    wl_display_roundtrip(display);

    uint32_t time = 0;
    for (const std::string& t : texts) {
        ActivateAndAwait(display, elsewhere);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const off_t goal = SizeOf(argv[3]) + static_cast<off_t>(t.size());
        const off_t before = SizeOf(argv[3]);
        const double start = Now();
        ActivateAndAwait(display, target);
        for (char32_t cp : Decode(t)) {
            auto found = keys.find(cp);
            if (found == keys.end()) continue;
            const Key key = found->second;
            if (key.shift) {
                zwp_virtual_keyboard_v1_key(keyboard, ++time, shiftKey - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
                zwp_virtual_keyboard_v1_modifiers(keyboard, 1, 0, 0, 0);
            }
            zwp_virtual_keyboard_v1_key(keyboard, ++time, key.keycode - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
            zwp_virtual_keyboard_v1_key(keyboard, ++time, key.keycode - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
            if (key.shift) {
                zwp_virtual_keyboard_v1_key(keyboard, ++time, shiftKey - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
                zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
            }
        }
        wl_display_flush(display);
        double first = 0, last = start;
        off_t seen = before;
        for (double quiet = Now(); Now() - quiet < 3;) {
            const off_t size = SizeOf(argv[3]);
            if (size != seen) {
                if (first == 0) first = Now();
                seen = size;
                last = Now();
                quiet = last;
            }
            if (size >= goal) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::printf("%.6f %.6f\n", last - start, first > 0 ? first - start : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
