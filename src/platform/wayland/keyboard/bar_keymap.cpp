#include "platform/wayland/keyboard/bar_keymap.h"

#include <algorithm>
#include <memory>

namespace keystrip::wayland {
namespace {

// The name of the keycodes section of the bar's keymaps: the compositor keeps it
// when it passes the keymap on.
constexpr char kSectionName[] = "keystrip-bar";
// Highest keycode an X client receives.
constexpr xkb_keycode_t kLastXKeycode = 255;

// Where the section that starts with header ends: the position of its closing "};".
std::string::size_type SectionEnd(const std::string& text, const char* header) {
    const auto start = text.find(header);
    if (start == std::string::npos) return std::string::npos;
    return text.find("\n};", start);
}

}  // namespace

std::vector<xkb_keycode_t> FreeKeycodes(xkb_keymap* keymap) {
    std::vector<xkb_keycode_t> free;
    // Keycode 8 stays out: scan code 0 means "no key".
    const xkb_keycode_t first = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(keymap), 9);
    const xkb_keycode_t last = std::min(xkb_keymap_max_keycode(keymap), kLastXKeycode);
    for (xkb_keycode_t keycode = first; keycode <= last; ++keycode) {
        if (xkb_keymap_num_layouts_for_key(keymap, keycode) == 0) free.push_back(keycode);
    }
    return free;
}

std::string BarKeymapText(xkb_keymap* keymap, const std::vector<SpareBinding>& bindings) {
    std::unique_ptr<char, decltype(&std::free)> written(
        xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
    if (!written) return {};
    std::string text(written.get());

    // Names for keycodes that have none, and the keys' symbols.
    std::string names, keys;
    char line[128];
    for (const SpareBinding& binding : bindings) {
        const char* name = xkb_keymap_key_get_name(keymap, binding.keycode);
        char own[8];
        if (!name) {
            std::snprintf(own, sizeof own, "Z%03u", binding.keycode);
            std::snprintf(line, sizeof line, "\n\t<%s> = %u;", own, binding.keycode);
            names += line;
            name = own;
        }
        char keysym[64];
        if (xkb_keysym_get_name(binding.keysym, keysym, sizeof keysym) <= 0) continue;
        std::snprintf(line, sizeof line, "\n\tkey <%s> { type= \"ONE_LEVEL\", [ %s ] };", name, keysym);
        keys += line;
    }
    const auto symbolsEnd = SectionEnd(text, "xkb_symbols");
    if (symbolsEnd == std::string::npos) return {};
    text.insert(symbolsEnd, keys);
    const auto keycodesEnd = SectionEnd(text, "xkb_keycodes");
    if (keycodesEnd == std::string::npos) return {};
    text.insert(keycodesEnd, names);

    // The keycodes section is renamed: xkb_keycodes "NAME" {
    const auto header = text.find("xkb_keycodes");
    const auto open = text.find('"', header);
    const auto close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos) return {};
    text.replace(open + 1, close - open - 1, kSectionName);
    return text;
}

bool IsBarKeymap(const std::string& text) {
    const auto header = text.find("xkb_keycodes");
    if (header == std::string::npos) return false;
    const auto open = text.find('"', header);
    const std::string quoted = std::string(kSectionName) + '"';
    return open != std::string::npos && text.compare(open + 1, quoted.size(), quoted) == 0;
}

}  // namespace keystrip::wayland
