/*
 * Registers the buttons' Hotkey values with the platform and records the ones it accepts in the
 * global Buttons records. A value that does not parse, or that the platform refuses, produces one
 * flushed line on standard error and is skipped. The loop then goes on, so one bad hotkey never
 * stops the others.
 */
#include "ui/button_hotkeys.h"

#include <cstdio>

#include "keys/hotkey_notation.h"
#include "target/button_records.h"

namespace keystrip {
namespace {

void WriteLine(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string Named(const std::string& section, const std::string& value) {
    return "keystrip: [" + section + "] Hotkey=" + value + ": ";
}

}  // namespace

std::string HotkeyUnparsedMessage(const std::string& section, const std::string& value) {
    return Named(section, value) + "not a key combination; the bar runs without this hotkey";
}

std::string HotkeyUnavailableMessage(const std::string& section, const std::string& value) {
    return Named(section, value) +
           "the bar cannot have this combination (another program holds it, the keyboard lacks its key, or "
           "the window system gives no hotkeys); the bar runs without this hotkey";
}

std::vector<int> AddButtonHotkeys(const std::vector<ButtonDescription>& buttons) {
    std::vector<int> added;
    // Only indexes present both in the catalogue and in Buttons are handled, so the shorter list
    // bounds the loop.
    for (std::size_t i = 0; i < buttons.size() && i < Buttons.size(); ++i) {
        const std::string& value = buttons[i].Hotkey;
        if (value.empty()) continue;
        // The index counts from 0 and the sections from 1, so index 0 is reported as [Button1].
        const std::string section = "Button" + std::to_string(i + 1);
        Hotkey hotkey;
        if (!ParseHotkey(value, hotkey)) {
            WriteLine(HotkeyUnparsedMessage(section, value));
            continue;
        }
        // The tag is the button's index; a press of the hotkey later comes back with this tag.
        const int tag = static_cast<int>(i);
        if (!ThePlatform().bar->AddHotkey(tag, hotkey)) {
            WriteLine(HotkeyUnavailableMessage(section, value));
            continue;
        }
        // The record is marked only after the platform accepts the combination, so HasHotkey
        // implies a registered hotkey.
        Buttons[i].HasHotkey = true;
        Buttons[i].ButtonHotkey = hotkey;
        added.push_back(tag);
    }
    return added;
}

}  // namespace keystrip
