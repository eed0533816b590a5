// Conversion between UTF-8, the text of the Linux desktop and of configurations
// written as UTF-8, and code page 1252, the 8-bit text of the core.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace keystrip::cp1252 {

// True when text is well-formed UTF-8: no overlong forms, surrogates or code
// points above U+10FFFF. Plain ASCII is well-formed.
bool IsValidUtf8(std::string_view text);

// UTF-8 to code page 1252. A character that 1252 lacks becomes "?", and so does
// each byte of a malformed sequence.
std::string FromUtf8(std::string_view utf8);

// Code page 1252 to UTF-8. The five bytes that 1252 leaves unassigned (0x81,
// 0x8d, 0x8f, 0x90, 0x9d) become U+0081 and so on, so that every byte survives
// the way there and back.
std::string ToUtf8(std::string_view text);

// True when UTF-8 text holds a character that code page 1252 lacks (or a
// malformed sequence): the text does not come back from the way through 1252.
bool LacksCharacters(std::string_view utf8);

// The Unicode code point of a code page 1252 byte (an unassigned byte keeps its value).
char32_t CodePointOf(unsigned char byte);

// The code page 1252 byte of a code point; false when 1252 has none.
bool ByteOf(char32_t codePoint, unsigned char& byte);

// The well-formed UTF-8 sequence that starts at pos: its length, with its code
// point in codePoint; 0 when the bytes there are not one.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace keystrip::cp1252
