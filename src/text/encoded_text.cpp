/*
 * Views an EncodedText as UTF-8 or as code page 1252, converting only when its encoding differs
 * from the one asked for.
 */
#include "text/encoded_text.h"

#include "text/cp1252.h"

namespace keystrip {

std::string Utf8Of(const EncodedText& text) {
    return text.encoding == TextEncoding::Utf8 ? text.text : cp1252::ToUtf8(text.text);
}

std::string CodePage1252Of(const EncodedText& text) {
    return text.encoding == TextEncoding::Utf8 ? cp1252::FromUtf8(text.text) : text.text;
}

bool LacksCodePage1252(const EncodedText& text) {
    // Code page text is never lacking, since every one of its bytes already is 1252.
    return text.encoding == TextEncoding::Utf8 && cp1252::LacksCharacters(text.text);
}

}  // namespace keystrip
