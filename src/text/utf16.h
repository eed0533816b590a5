// UTF-16 text files with a byte order mark, as Windows writes them ("Unicode"
// in its editors), taken to UTF-8 and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keystrip::utf16 {

enum class ByteOrder { LittleEndian, BigEndian };

// The byte order of a text that begins with a UTF-16 byte order mark; nullopt for any other text.
std::optional<ByteOrder> ByteOrderOf(std::string_view bytes);

// The UTF-8 form of a UTF-16 text after its byte order mark (the mark itself
// left out). An unpaired surrogate, or an odd last byte, becomes U+FFFD.
std::string ToUtf8(std::string_view bytes, ByteOrder order);

// The UTF-16 form of a well-formed UTF-8 text, with its byte order mark first.
std::string FromUtf8(std::string_view utf8, ByteOrder order);

// The code units of a UTF-16 text after its byte order mark, as they are: an
// unpaired surrogate stays one unit; an odd last byte is no unit and is left out.
std::u16string UnitsOf(std::string_view bytes, ByteOrder order);

// The bytes of code units in that order, without a byte order mark.
std::string BytesOf(std::u16string_view units, ByteOrder order);

// The code units of a well-formed UTF-8 text.
std::u16string UnitsOfUtf8(std::string_view utf8);

}  // namespace keystrip::utf16
