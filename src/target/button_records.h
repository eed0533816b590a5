// The bar's buttons as the click handler sees them. The bar's form fills these
// when it is created; they do not change until it closes.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace keystrip {

// The record of one button. Its index in Buttons is the button's Tag.
struct TKeystripButton {
    std::string InsertText;   // the key sequence a click types
    std::string Destination;  // the destination window pattern; empty: the previously active window
    // Of InsertText, when typed as written: UTF-8 text from a UTF-8 configuration.
    TextEncoding Encoding = TextEncoding::CodePage;
    // The combination that acts as a click, when the button has one the bar could have.
    bool HasHotkey = false;
    Hotkey ButtonHotkey{};
};

extern std::vector<TKeystripButton> Buttons;
extern int ButtonCount;
extern bool CutAndPasteMode;

}  // namespace keystrip
