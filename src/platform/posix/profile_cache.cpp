#include "platform/posix/profile_cache.h"

#include <string_view>

#include "text/cp1252.h"

namespace keystrip::posix {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// The file's text without the byte order mark of a UTF-8 file.
std::string_view Utf8Text(std::string_view bytes) {
    return bytes.starts_with(kByteOrderMark) ? bytes.substr(kByteOrderMark.size()) : bytes;
}

}  // namespace

ParsedProfile::ParsedProfile(std::string bytes)
    : bytes_(std::move(bytes)),
      encoding_(cp1252::IsValidUtf8(bytes_) ? TextEncoding::Utf8 : TextEncoding::CodePage) {}

std::optional<std::string> ParsedProfile::FindInCodePage(const std::string& section, const std::string& key) {
    if (!codePage_) {
        if (encoding_ == TextEncoding::Utf8)
            codePage_.emplace(cp1252::FromUtf8(Utf8Text(bytes_)));
        else
            codePage_.emplace(bytes_);
    }
    return codePage_->Find(section, key);
}

std::optional<std::string> ParsedProfile::FindAsWritten(const std::string& section, const std::string& key) {
    if (encoding_ != TextEncoding::Utf8) return FindInCodePage(section, key);
    if (!asWritten_) asWritten_.emplace(std::string(Utf8Text(bytes_)));
    return asWritten_->Find(cp1252::ToUtf8(section), cp1252::ToUtf8(key));
}

ParsedProfile* ProfileCache::Get(const std::string& path) {
    std::optional<FileIdentity> now = IdentityOf(path);
    if (!now) {
        Forget();
        return nullptr;
    }
    if (parsed_ && path == path_ && *now == identity_) return &*parsed_;
    Forget();
    FileIdentity identity;
    std::optional<std::string> bytes = ReadFileContents(path, &identity);
    if (!bytes) return nullptr;
    path_ = path;
    identity_ = identity;
    parsed_.emplace(std::move(*bytes));
    return &*parsed_;
}

void ProfileCache::Forget() {
    parsed_.reset();
    path_.clear();
}

}  // namespace keystrip::posix
