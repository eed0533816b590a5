/*
 * Moves between UTF-16 byte strings and UTF-8, reusing the UTF-8 decoder and encoder in cp1252.
 * UnitAt and AppendUnit read and write one 16-bit unit in the chosen byte order. ToUtf8 and
 * UnitsOf take the first two bytes as the byte order mark and skip them, while FromUtf8 writes
 * one. That is why UnitsOfUtf8 can go through a little-endian byte string and straight back.
 */
#include "text/utf16.h"

#include "text/cp1252.h"

namespace keystrip::utf16 {
namespace {

constexpr char32_t kReplacement = 0xfffd;

// The caller must keep pos + 1 below bytes.size().
char32_t UnitAt(std::string_view bytes, std::size_t pos, ByteOrder order) {
    const auto first = static_cast<unsigned char>(bytes[pos]);
    const auto second = static_cast<unsigned char>(bytes[pos + 1]);
    return order == ByteOrder::LittleEndian ? (second << 8 | first) : (first << 8 | second);
}

void AppendUnit(std::string& out, char32_t unit, ByteOrder order) {
    const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
    if (order == ByteOrder::LittleEndian) {
        out += low;
        out += high;
    } else {
        out += high;
        out += low;
    }
}

}  // namespace

std::optional<ByteOrder> ByteOrderOf(std::string_view bytes) {
    if (bytes.starts_with("\xff\xfe")) return ByteOrder::LittleEndian;
    if (bytes.starts_with("\xfe\xff")) return ByteOrder::BigEndian;
    return std::nullopt;
}

std::string ToUtf8(std::string_view bytes, ByteOrder order) {
    std::string out;
    out.reserve(bytes.size());
    // The two bytes are skipped unread; ByteOrderOf is what tells whether they are a mark.
    std::size_t pos = 2;  // after the byte order mark
    while (pos + 1 < bytes.size()) {
        char32_t unit = UnitAt(bytes, pos, order);
        pos += 2;
        // A high surrogate pairs only when a whole next unit exists and is a low surrogate.
        // Otherwise the next unit is left for the following turn.
        if (unit >= 0xd800 && unit <= 0xdbff && pos + 1 < bytes.size()) {
            const char32_t low = UnitAt(bytes, pos, order);
            if (low >= 0xdc00 && low <= 0xdfff) {
                // D83D DE00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                pos += 2;
            }
        }
        // A high surrogate left unpaired, or a low one met alone, reaches here still a surrogate.
        if (unit >= 0xd800 && unit <= 0xdfff) unit = kReplacement;
        cp1252::AppendUtf8(out, unit);
    }
    // A single byte left after the last whole unit.
    if (pos < bytes.size()) cp1252::AppendUtf8(out, kReplacement);
    return out;
}

std::string FromUtf8(std::string_view utf8, ByteOrder order) {
    std::string out;
    out.reserve(2 * utf8.size() + 2);
    AppendUnit(out, 0xfeff, order);
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = kReplacement;
        const std::size_t length = cp1252::DecodeUtf8(utf8, pos, cp);
        // A malformed byte is stepped over alone and written as U+FFFD.
        pos += length == 0 ? 1 : length;
        if (length == 0) cp = kReplacement;
        if (cp >= 0x10000) {
            // The inverse of the pairing: 0x1f600 - 0x10000 = 0xf600, giving 0xd800 + 0x3d and
            // 0xdc00 + 0x200.
            AppendUnit(out, 0xd800 + ((cp - 0x10000) >> 10), order);
            AppendUnit(out, 0xdc00 + ((cp - 0x10000) & 0x3ff), order);
        } else {
            AppendUnit(out, cp, order);
        }
    }
    return out;
}

std::u16string UnitsOf(std::string_view bytes, ByteOrder order) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t pos = 2; pos + 1 < bytes.size(); pos += 2)
        units += static_cast<char16_t>(UnitAt(bytes, pos, order));
    return units;
}

std::string BytesOf(std::u16string_view units, ByteOrder order) {
    std::string out;
    out.reserve(2 * units.size());
    for (const char16_t unit : units) AppendUnit(out, unit, order);
    return out;
}

std::u16string UnitsOfUtf8(std::string_view utf8) {
    // FromUtf8 writes a mark and UnitsOf skips the first two bytes, so the result holds no mark
    // unit.
    return UnitsOf(FromUtf8(utf8, ByteOrder::LittleEndian), ByteOrder::LittleEndian);
}

}  // namespace keystrip::utf16
