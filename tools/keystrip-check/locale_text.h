// The encoding of what the tool reads from its command line and standard input
// and writes to its standard output: UTF-8 under a UTF-8 locale, where text is
// converted from and to code page 1252, the text of the core; under any other
// locale, and on Windows, every byte is taken and printed as it stands.
#pragma once

#include <string>

namespace keystrip::check {

// True when the locale that names the character type (LC_ALL, else LC_CTYPE,
// else LANG; an empty variable counts as unset) has the codeset UTF-8. Always
// false on Windows.
bool Utf8Locale();

// Text read from the user, in the core's code page: converted from UTF-8 under a
// UTF-8 locale (a character that 1252 lacks becomes "?"), as it stands otherwise.
std::string FromLocale(const std::string& text);

// Code page 1252 text for the user: converted to UTF-8 under a UTF-8 locale, as it
// stands otherwise.
std::string ToLocale(const std::string& text);

}  // namespace keystrip::check
