#include "platform/win32/windows_api.h"

#include <string_view>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_services.h"
#include "text/cp1252.h"

namespace keystrip::win32 {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// The byte order marks of UTF-16, little-endian and big-endian (Wine reads both).
bool IsUtf16(std::string_view bytes) {
    return bytes.starts_with("\xff\xfe") || bytes.starts_with("\xfe\xff");
}

// The file the profile functions read for path: a bare name lies in the Windows directory.
std::string ProfileFilePath(const std::string& path) {
    if (path.find_first_of("\\/") != std::string::npos) return path;
    char directory[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return path;
    return std::string(directory, length) + "\\" + path;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char buffer[4096];
    DWORD count = 0;
    bool read = true;
    while ((read = ReadFile(file, buffer, sizeof buffer, &count, nullptr) != 0) && count > 0)
        bytes.append(buffer, count);
    CloseHandle(file);
    return read;
}

}  // namespace

PathStyle Win32Files::Style() { return PathStyle::Windows; }

std::string Win32Files::ProgramPath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

std::string Win32Files::SystemConfigDirectory() {
    char directory[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(directory, MAX_PATH);
    return std::string(directory, length < MAX_PATH ? length : 0);
}

bool Win32Files::FileExists(const std::string& path) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Win32Files::ReadProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue, const std::string& path) {
    char value[1024];
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), value,
                                                  sizeof value, path.c_str());
    return std::string(value, length);
}

EncodedText Win32Files::ReadProfileStringAsWritten(const std::string& section, const std::string& key,
                                                   const std::string& defaultValue, const std::string& path) {
    std::string bytes;
    const bool read = ReadFileBytes(ProfileFilePath(path), bytes);
    const bool utf16 = read && IsUtf16(bytes);
    if (!utf16 && (!read || !cp1252::IsValidUtf8(bytes)))
        return {ReadProfileString(section, key, defaultValue, path), TextEncoding::CodePage};
    // Without a byte order mark the profile functions read the file in the ANSI
    // code page: a single-byte one, such as 1252, gives every byte back as it
    // was (a double-byte one need not).
    if (!utf16 && !bytes.starts_with(kByteOrderMark))
        return {ReadProfileString(section, key, defaultValue, path), TextEncoding::Utf8};
    // With one they read it as UTF-16 or UTF-8, and the ANSI call would turn
    // every character that code page lacks into "?": the wide call keeps them all.
    wchar_t value[1024];
    const DWORD length = GetPrivateProfileStringW(
        Widen(section, CP_UTF8).c_str(), Widen(key, CP_UTF8).c_str(), Widen(defaultValue, CP_UTF8).c_str(),
        value, 1024, Widen(path, CP_ACP).c_str());
    return {Utf8Of(value, static_cast<int>(length)), TextEncoding::Utf8};
}

// The profile calls write key by key, and stop at the first that fails.
bool Win32Files::WriteProfileStrings(const std::string& section, const std::vector<ProfileValue>& values,
                                     const std::string& path) {
    for (const ProfileValue& v : values)
        if (WritePrivateProfileStringA(section.c_str(), v.key.c_str(), v.value.c_str(), path.c_str()) == 0)
            return false;
    return true;
}

}  // namespace keystrip::win32
