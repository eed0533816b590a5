// The buttons' hotkeys: read from their Hotkey keys and given to the platform;
// a value that names no combination, or one that cannot be had, is reported in
// one line and the bar runs on without it.
#pragma once

#include <string>
#include <vector>

#include "ui/bar_catalogue.h"

namespace keystrip {

// The line, without its end, for a Hotkey value that names no key combination.
std::string HotkeyUnparsedMessage(const std::string& section, const std::string& value);
// The line, without its end, for a combination the bar cannot have.
std::string HotkeyUnavailableMessage(const std::string& section, const std::string& value);

// For each button of the catalogue with a Hotkey value: parses it into its record
// in Buttons and adds it to the bar under the button's tag (its index). Writes a
// line on standard error for each one left out. Returns the tags added.
std::vector<int> AddButtonHotkeys(const std::vector<ButtonDescription>& buttons);

}  // namespace keystrip
