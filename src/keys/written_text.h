// Typing as written: a sequence whose characters outside modifier groups arrive
// as themselves, and how its characters are read from its bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

namespace keystrip {

// One character of a sequence.
struct WrittenCharacter {
    char32_t codePoint = 0;
    unsigned char byte = 0;  // its code page 1252 byte, when hasByte
    bool hasByte = false;
    std::size_t length = 1;  // in bytes
};

// Marks the sequence typed meanwhile as typed as written, its text in that encoding.
class WrittenTextScope {
public:
    explicit WrittenTextScope(TextEncoding encoding);
    ~WrittenTextScope();
    WrittenTextScope(const WrittenTextScope&) = delete;
    WrittenTextScope& operator=(const WrittenTextScope&) = delete;
};

// Marks the text handled meanwhile as inside a modifier group, where characters name keys.
class ModifierGroupScope {
public:
    ModifierGroupScope();
    ~ModifierGroupScope();
    ModifierGroupScope(const ModifierGroupScope&) = delete;
    ModifierGroupScope& operator=(const ModifierGroupScope&) = delete;
};

// True while a sequence is typed as written.
bool ReadingAsWritten();
// True while a sequence is typed as written and no modifier group holds its modifier.
bool TypingTextAsWritten();

// The character at position p of the first n bytes of keys (p < n): a well-formed
// multibyte UTF-8 sequence of UTF-8 text, otherwise one byte of code page 1252.
WrittenCharacter ReadWrittenCharacter(const char* keys, std::size_t p, std::size_t n);

// Room for the longest key name, converted.
using MatchingNameBuffer = char[16];

// The name of a brace token in code page 1252, for matching against the key
// names, which hold "§" and "°" as 1252 bytes: the name itself unless it is
// UTF-8 text with a character from U+0080 up that 1252 has (and short enough to
// be a key name).
std::string_view NameForMatching(std::string_view name, MatchingNameBuffer& buffer);

}  // namespace keystrip
