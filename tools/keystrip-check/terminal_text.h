// Text for a terminal: a configuration's values may hold control characters,
// which a terminal would carry out (clear the screen, set the clipboard, retitle
// the window) instead of showing them.
#pragma once

#include <string>
#include <string_view>

namespace keystrip::check {

// True when the standard output is a terminal.
bool StandardOutputIsTerminal();

// text with every control character shown as an escape: "\e" for Escape (0x1b),
// "\xHH" (two lower-case hexadecimal digits of its code) for the others, which are
// the bytes 0x01 to 0x1f and 0x7f, the C1 controls U+0080 to U+009F written in
// UTF-8, and a byte 0x80 to 0x9f that is no part of a UTF-8 character (a C1
// control to a terminal that takes 8-bit text). Everything else, a backslash
// included, stands as it is.
std::string EscapeControls(std::string_view text);

}  // namespace keystrip::check
