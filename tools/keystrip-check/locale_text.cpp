#include "locale_text.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "text/cp1252.h"

namespace keystrip::check {
namespace {

#ifdef _WIN32

// Windows hands programs their arguments in its code page: bytes stand as they are.
bool ReadUtf8Locale() { return false; }

#else

// The codeset of a locale name "language_territory.codeset@modifier", compared
// without regard to case, "-" and "_": "C.UTF-8", "en_US.utf8" and "de_DE.UTF_8" all
// name UTF-8.
bool NamesUtf8(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string folded;
    for (char c : codeset)
        if (c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded == "utf8";
}

bool ReadUtf8Locale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0')
            return NamesUtf8(value);
    return false;
}

#endif

}  // namespace

bool Utf8Locale() {
    static const bool utf8 = ReadUtf8Locale();
    return utf8;
}

std::string FromLocale(const std::string& text) { return Utf8Locale() ? cp1252::FromUtf8(text) : text; }

std::string ToLocale(const std::string& text) { return Utf8Locale() ? cp1252::ToUtf8(text) : text; }

}  // namespace keystrip::check
