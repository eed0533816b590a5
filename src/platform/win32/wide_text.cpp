/*
 * Converts a code page's bytes to UTF-16, and UTF-16 to UTF-8, each with two calls: the first,
 * with no buffer, returns the length needed; the second fills a buffer of exactly that length.
 */
#include "platform/win32/wide_text.h"

namespace keystrip::win32 {

std::wstring Widen(const std::string& text, UINT codePage) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    // A failed first call returns 0, which leaves the result empty and skips the second call.
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (!wide.empty()) MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8Of(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (!utf8.empty()) WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace keystrip::win32
