/*
 * Keeps per-thread-of-work state for a sequence typed as written: whether one is active, whether
 * its text is UTF-8, and how deeply modifier groups nest. The scopes set and reset that state, and
 * the readers below consult it to decode characters and key names.
 */
#include "keys/written_text.h"

#include "text/cp1252.h"

namespace keystrip {
namespace {

// The engine runs on one thread, and a click types one sequence at a time.
bool writtenActive = false;
bool writtenUtf8 = false;
// Counts open ModifierGroupScope objects; text is typed as written only while it is zero.
int groupDepth = 0;

}  // namespace

WrittenTextScope::WrittenTextScope(TextEncoding encoding) {
    writtenActive = true;
    writtenUtf8 = encoding == TextEncoding::Utf8;
    groupDepth = 0;
}

WrittenTextScope::~WrittenTextScope() {
    writtenActive = false;
    writtenUtf8 = false;
    groupDepth = 0;
}

ModifierGroupScope::ModifierGroupScope() { ++groupDepth; }

ModifierGroupScope::~ModifierGroupScope() { --groupDepth; }

bool ReadingAsWritten() { return writtenActive; }

bool TypingTextAsWritten() { return writtenActive && groupDepth == 0; }

WrittenCharacter ReadWrittenCharacter(const char* keys, std::size_t p, std::size_t n) {
    WrittenCharacter ch;
    const auto first = static_cast<unsigned char>(keys[p]);
    // A byte below 0x80, or any byte of non-UTF-8 text, is read as one code page 1252 byte.
    if (writtenUtf8 && first >= 0x80) {
        ch.length = cp1252::DecodeUtf8(std::string_view(keys, n), p, ch.codePoint);
        if (ch.length != 0) {
            ch.hasByte = cp1252::ByteOf(ch.codePoint, ch.byte);
            return ch;
        }
    }
    // Also reached when a UTF-8 sequence is malformed (length 0).
    ch.length = 1;
    ch.byte = first;
    ch.hasByte = true;
    ch.codePoint = cp1252::CodePointOf(first);
    return ch;
}

std::string_view NameForMatching(std::string_view name, MatchingNameBuffer& buffer) {
    if (!writtenUtf8 || name.size() > 2 * sizeof buffer) return name;
    std::size_t size = 0;
    for (std::size_t p = 0; p < name.size(); ++size) {
        char32_t codePoint = 0;
        unsigned char byte = 0;
        const std::size_t length = cp1252::DecodeUtf8(name, p, codePoint);
        // Any bad sequence, character outside 1252, or more than 16 characters leaves the name
        // unchanged; for example, UTF-8 "§" (two bytes) becomes one byte.
        if (length == 0 || !cp1252::ByteOf(codePoint, byte) || size == sizeof buffer) return name;
        buffer[size] = static_cast<char>(byte);
        p += length;
    }
    return std::string_view(buffer, size);
}

}  // namespace keystrip
