// Conversions for the wide-character calls.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace keystrip::win32 {

// The text's bytes, in that code page, as UTF-16.
std::wstring Widen(const std::string& text, UINT codePage);

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8Of(const wchar_t* text, int length);

}  // namespace keystrip::win32
