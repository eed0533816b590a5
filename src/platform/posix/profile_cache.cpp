/*
 * Keeps one parsed profile file. ParsedProfile settles the text and its encoding on construction
 * and builds each lookup index on first use. ProfileCache holds the parse of the last path read
 * and reuses it while the file's identity stays the same.
 */
#include "platform/posix/profile_cache.h"

#include <string_view>

#include "text/cp1252.h"
#include "text/utf16.h"

namespace keystrip::posix {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

}  // namespace

ParsedProfile::ParsedProfile(std::string bytes) : encoding_(TextEncoding::Utf8) {
    if (std::optional<utf16::ByteOrder> order = utf16::ByteOrderOf(bytes)) {
        // UTF-16 text becomes UTF-8, and the encoding reported stays Utf8.
        text_ = utf16::ToUtf8(bytes, *order);
    } else if (cp1252::IsValidUtf8(bytes)) {
        text_ = std::move(bytes);
        if (std::string_view(text_).starts_with(kByteOrderMark)) text_.erase(0, kByteOrderMark.size());
    } else {
        text_ = std::move(bytes);
        encoding_ = TextEncoding::CodePage;
    }
}

std::optional<std::string> ParsedProfile::FindInCodePage(const std::string& section, const std::string& key) {
    if (!codePage_) codePage_.emplace(CodePage1252Of({text_, encoding_}));
    return codePage_->Find(section, key);
}

std::optional<std::string> ParsedProfile::FindAsWritten(const std::string& section, const std::string& key) {
    // A code page file has one form only, so both kinds of read share one index.
    if (encoding_ != TextEncoding::Utf8) return FindInCodePage(section, key);
    if (!asWritten_) asWritten_.emplace(text_);
    return asWritten_->Find(cp1252::ToUtf8(section), cp1252::ToUtf8(key));
}

ParsedProfile* ProfileCache::Get(const std::string& path) {
    std::optional<FileIdentity> now = IdentityOf(path);
    if (!now) {
        Forget();
        return nullptr;
    }
    if (parsed_ && path == path_ && *now == identity_) return &*parsed_;
    // Dropped before reading, so a failed read leaves nothing cached.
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
