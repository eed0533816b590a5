#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <vector>

#include "host_files.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/windows_api.h"
#include "tool_platform.h"

namespace keystrip::check {
namespace {

// Output is compared byte for byte with the Linux build's: lines end in "\n"
// alone, so the standard streams must not add a "\r".
const bool binaryStreams = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

// The system's text for an error code, without its line end and final full stop.
std::string SystemMessage(DWORD error) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.'))
        --length;
    return length > 0 ? std::string(text, length) : "error " + std::to_string(error);
}

}  // namespace

FileService& HostFileService() {
    static win32::Win32Files files;
    return files;
}

FileCheck CheckFile(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {SystemMessage(GetLastError())};
    LARGE_INTEGER size{};
    const bool sized = GetFileSizeEx(file, &size) != 0;
    CloseHandle(file);
    return {"", sized ? static_cast<std::uint64_t>(size.QuadPart) : 0};
}

// The profile call fills its buffer and reports one less than its size when the value is longer.
std::string ReadWholeValue(const std::string& section, const std::string& key, const std::string& path) {
    std::vector<char> buffer(1024);
    for (;;) {
        const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), path.c_str());
        if (length + 1 < buffer.size() || buffer.size() > kLargestFileRead)
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace keystrip::check
