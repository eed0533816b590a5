// Text that says how its bytes encode its characters.
#pragma once

#include <string>

namespace keystrip {

// How the bytes of a text encode its characters: the platform's 8-bit code page
// (code page 1252 on Linux), or UTF-8.
enum class TextEncoding { CodePage, Utf8 };

// A text with the encoding of its bytes.
struct EncodedText {
    std::string text;
    TextEncoding encoding = TextEncoding::CodePage;
};

// The text in UTF-8, and in code page 1252 ("?" for what it lacks), taking the
// code page as 1252.
std::string Utf8Of(const EncodedText& text);
std::string CodePage1252Of(const EncodedText& text);
// True for UTF-8 text with a character that code page 1252 lacks.
bool LacksCodePage1252(const EncodedText& text);

}  // namespace keystrip
