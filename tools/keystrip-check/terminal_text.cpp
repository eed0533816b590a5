/*
 * Each character of text is handled in turn. A C0 control byte or DEL is escaped at once. A byte
 * from 0x80 up is decoded as UTF-8, so a C1 control is escaped whether it is written as a two-byte
 * character or stands alone. Any other character, a multi-byte one included, is copied whole.
 */
#include "terminal_text.h"

#include <cstdio>

#include "text/cp1252.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace keystrip::check {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsC1Control(char32_t code) { return code >= 0x80 && code <= 0x9f; }

void AppendEscape(std::string& out, char32_t code) {
    if (code == 0x1b) {
        out += "\\e";
        return;
    }
    out += "\\x";
    // code is at most 0x9f here, so two hex digits always suffice: 0x85 gives "\x85".
    out += kHexDigits[(code >> 4) & 0xf];
    out += kHexDigits[code & 0xf];
}

}  // namespace

bool StandardOutputIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return ::isatty(STDOUT_FILENO) == 1;
#endif
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x20 || byte == 0x7f) {
            AppendEscape(out, byte);
            ++pos;
            continue;
        }
        char32_t code = byte;
        // A length of 0 means no UTF-8 character starts at pos. The bytes c2 85 decode to U+0085
        // with length 2 and become "\x85", while a lone 85 is taken as code 0x85 and gives the
        // same escape.
        std::size_t length = byte < 0x80 ? 1 : cp1252::DecodeUtf8(text, pos, code);
        if (length == 0) {  // a byte of no UTF-8 character stands for itself
            code = byte;
            length = 1;
        }
        if (IsC1Control(code))
            AppendEscape(out, code);
        else
            out.append(text.substr(pos, length));
        pos += length;
    }
    return out;
}

}  // namespace keystrip::check
