/*
 * Keeps the process-wide configuration reader and title globals, and builds TIniFile on the
 * platform's private-profile calls, which take the file path on each call. Text reads are cut to
 * 1023 bytes. Integer and boolean reads parse that text with ParseIntValue and fall back to the
 * caller's default. Every write goes through WriteTextValues, which turns a failed write into
 * KeystripError.
 */
#include "config/config_file.h"

#include "config/keystrip_error.h"
#include "platform/platform.h"

namespace keystrip {

TIniFile* ConfigFile = nullptr;
std::string AppTitle = "Keystrip";
std::string AppTitleAsWritten;

EncodedText AppWindowTitle() {
    // An empty AppTitleAsWritten means the title fits the code page, so AppTitle is sent tagged as
    // code page.
    if (!AppTitleAsWritten.empty()) return {AppTitleAsWritten, TextEncoding::Utf8};
    return {AppTitle, TextEncoding::CodePage};
}

namespace {

// The read buffer of the private-profile call holds 1024 bytes with the terminator.
constexpr std::size_t kMaxValueLength = 1023;

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex(std::string_view digits, std::int32_t& value) {
    if (digits.empty()) return false;
    std::uint32_t pattern = 0;
    for (char c : digits) {
        int digit = HexDigitValue(c);
        // Checked before shifting: once the top four bits are set, another digit would push them
        // out, so "1FFFFFFFF" fails while "000000001" passes.
        if (digit < 0 || (pattern >> 28) != 0) return false;  // not a digit, or more than 32 bits
        pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    // The bit pattern is kept as is: "FFFFFFFF" gives -1.
    value = static_cast<std::int32_t>(pattern);
    return true;
}

bool ParseDecimal(std::string_view text, std::int32_t& value) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    // The magnitude may reach 2^31 for a negative number.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the magnitude never passes 2^31 before the next multiply;
        // "-2147483648" passes, "2147483648" fails.
        if (magnitude > limit) return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace

bool ParseIntValue(std::string_view text, std::int32_t& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // A prefix with no digits, such as "$", fails rather than falling back to decimal.
    for (std::string_view prefix : {"$", "0x", "0X", "x", "X"})
        if (text.starts_with(prefix)) return ParseHex(text.substr(prefix.size()), value);
    return ParseDecimal(text, value);
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::ReadTextValue(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    return ThePlatform()
        .files->ReadProfileString(section, key, defaultValue, fileName_)
        .substr(0, kMaxValueLength);
}

EncodedText TIniFile::ReadWrittenText(const std::string& section, const std::string& key) const {
    EncodedText value = ThePlatform().files->ReadProfileStringAsWritten(section, key, "", fileName_);
    if (value.text.size() > kMaxValueLength) {
        std::size_t cut = kMaxValueLength;
        // Back to the first byte of the character that the limit would split.
        if (value.encoding == TextEncoding::Utf8)
            while (cut > 0 && (static_cast<unsigned char>(value.text[cut]) & 0xc0) == 0x80) --cut;
        value.text.resize(cut);
    }
    return value;
}

std::int32_t TIniFile::ReadIntValue(const std::string& section, const std::string& key,
                                    std::int32_t defaultValue) const {
    // A missing key yields "", which ParseIntValue rejects, so the default comes back.
    const std::string text = ReadTextValue(section, key, "");
    std::int32_t value;
    return ParseIntValue(text, value) ? value : defaultValue;
}

bool TIniFile::ReadBoolValue(const std::string& section, const std::string& key, bool defaultValue) const {
    // The default goes in as 1 or 0, so a missing or malformed value returns it unchanged; "2" or
    // "-1" read as true.
    return ReadIntValue(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteTextValue(const std::string& section, const std::string& key,
                              const std::string& value) const {
    WriteTextValues(section, {{key, value}});
}

void TIniFile::WriteTextValues(const std::string& section, const std::vector<ProfileValue>& values) const {
    if (!ThePlatform().files->WriteProfileStrings(section, values, fileName_))
        throw KeystripError("Unable to write to " + fileName_);
}

void TIniFile::WriteIntValue(const std::string& section, const std::string& key, std::int32_t value) const {
    WriteTextValue(section, key, std::to_string(value));
}

void TIniFile::WriteBoolValue(const std::string& section, const std::string& key, bool value) const {
    WriteTextValue(section, key, value ? "1" : "0");
}

}  // namespace keystrip
