/*
 * Provides the Linux file service: the program path from /proc/self/exe, a configuration folder
 * from XDG_CONFIG_HOME or the home folder, and private-profile values. Reads go through the
 * profiles_ cache, which parses a file again only when it has changed; running out of memory there
 * drops the cache and yields the default. A write drops the cache first. It then hands RewriteFile
 * an edit chosen by the file's bytes: UTF-16 by its byte order mark, UTF-8 when well-formed, else
 * code page 1252 edited as it is.
 */
#include "platform/posix/posix_file_service.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/posix/file_contents.h"
#include "platform/profile/profile_text.h"
#include "text/cp1252.h"
#include "text/utf16.h"

namespace keystrip::posix {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

std::size_t ByteOrderMarkLength(std::string_view text) {
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    // sysconf reports -1 when it gives no size, and 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    // A failed lookup and a user without an entry both give the empty folder.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return "";
    return found->pw_dir;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

PathStyle PosixFileService::Style() { return PathStyle::Posix; }

std::string PosixFileService::ProgramPath() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        // readlink does not say when it truncated, so a result that fills the buffer may be cut;
        // the buffer then doubles, from 256 to 512 to 1024 and on, until the path fits with room
        // to spare.
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string PosixFileService::SystemConfigDirectory() {
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return WithoutTrailingSlashes(config) + "/keystrip";
    std::string home = HomeFolder();
    if (home.empty()) return "";
    return WithoutTrailingSlashes(home) + "/.config/keystrip";
}

bool PosixFileService::FileExists(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a file counts and a link that names nothing does not; a
    // directory, or a link to one, never counts.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// A file is read whole, whatever its size; one too large for the memory the
// process may have reads as a file that cannot be read, and cannot be written.
std::string PosixFileService::ReadProfileString(const std::string& section, const std::string& key,
                                                const std::string& defaultValue, const std::string& path) {
    std::optional<std::string> value;
    try {
        if (ParsedProfile* parsed = profiles_.Get(path)) value = parsed->FindInCodePage(section, key);
    } catch (const std::bad_alloc&) {
        // The parse is dropped to give its memory back; value stays empty, so the default is
        // returned.
        profiles_.Forget();
    }
    return value.value_or(defaultValue);
}

EncodedText PosixFileService::ReadProfileStringAsWritten(const std::string& section, const std::string& key,
                                                         const std::string& defaultValue,
                                                         const std::string& path) {
    EncodedText value{defaultValue, TextEncoding::CodePage};
    try {
        if (ParsedProfile* parsed = profiles_.Get(path)) {
            // Once the file is read, its encoding is reported even when the key is missing and the
            // default text is returned.
            value.encoding = parsed->Encoding();
            if (std::optional<std::string> found = parsed->FindAsWritten(section, key))
                value.text = std::move(*found);
        }
    } catch (const std::bad_alloc&) {
        profiles_.Forget();
        // Reset whole, as the encoding may already have been taken from the file.
        value = {defaultValue, TextEncoding::CodePage};
    }
    return value;
}

bool PosixFileService::WriteProfileStrings(const std::string& section,
                                           const std::vector<ProfileValue>& values, const std::string& path) {
    // Dropped first, so no read after this write is answered from the text as it was before it.
    profiles_.Forget();
    auto applyUtf8 = [&](std::string text) {
        for (const ProfileValue& v : values)
            text = profile::WithValue(text, cp1252::ToUtf8(section), cp1252::ToUtf8(v.key),
                                      cp1252::ToUtf8(v.value));
        return text;
    };
    // A UTF-16 file is edited unit by unit, so that what lies outside the values
    // written stays byte for byte: a unit that is no well-formed character, and an
    // odd last byte, which stays last.
    auto applyUtf16 = [&](std::string_view current, utf16::ByteOrder order) {
        std::u16string units = utf16::UnitsOf(current, order);
        const std::u16string section16 = utf16::UnitsOfUtf8(cp1252::ToUtf8(section));
        for (const ProfileValue& v : values)
            units = profile::WithValue(units, section16, utf16::UnitsOfUtf8(cp1252::ToUtf8(v.key)),
                                       utf16::UnitsOfUtf8(cp1252::ToUtf8(v.value)));
        // Example: an 11-byte file keeps its first two bytes, the byte order mark, as they were,
        // and its eleventh byte stays last.
        const std::size_t oddByte = current.size() % 2;
        return std::string(current.substr(0, 2)) + utf16::BytesOf(units, order) +
               std::string(current.substr(current.size() - oddByte));
    };
    auto edit = [&](std::string_view current) {
        if (std::optional<utf16::ByteOrder> order = utf16::ByteOrderOf(current))
            return applyUtf16(current, *order);
        std::string text(current);
        // Names and values stay in 1252 here, matching the file's own bytes.
        if (!cp1252::IsValidUtf8(current)) {
            for (const ProfileValue& v : values) text = profile::WithValue(text, section, v.key, v.value);
            return text;
        }
        // The mark is kept outside the edit: left in, it would start the first line, so a
        // "[section]" there would no longer begin with "[".
        const std::size_t bom = ByteOrderMarkLength(current);
        return std::string(current.substr(0, bom)) + applyUtf8(text.substr(bom));
    };
    try {
        return RewriteFile(path, edit);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace keystrip::posix
