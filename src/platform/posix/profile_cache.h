// The configuration file parsed once: the bar reads many values of one file at
// start, and parsing the whole file for each would make that quadratic. A read
// still sees the file as it is: the parsed form is kept only while the file is
// the same file, of the same size and modification time.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/posix/file_contents.h"
#include "platform/profile/profile_text.h"

namespace keystrip::posix {

// One state of a file, parsed in the two ways the file service reads it. A file
// is UTF-16 when it begins with a UTF-16 byte order mark, else UTF-8 when it is
// well-formed UTF-8, else code page 1252.
class ParsedProfile {
public:
    explicit ParsedProfile(std::string bytes);

    // Values in code page 1252: a UTF-8 file's text converted, any other taken as it is.
    std::optional<std::string> FindInCodePage(const std::string& section, const std::string& key);
    // Values as the file writes them. Names are given in code page 1252.
    std::optional<std::string> FindAsWritten(const std::string& section, const std::string& key);
    TextEncoding Encoding() const { return encoding_; }

private:
    // UTF-8 without a byte order mark (UTF-16 files converted), or code page 1252.
    std::string text_;
    TextEncoding encoding_;
    // Each made when first needed.
    std::optional<profile::ProfileIndex> codePage_;
    std::optional<profile::ProfileIndex> asWritten_;
};

class ProfileCache {
public:
    // The file parsed as it is now; null when it cannot be read.
    ParsedProfile* Get(const std::string& path);
    void Forget();

private:
    std::string path_;
    FileIdentity identity_;
    std::optional<ParsedProfile> parsed_;
};

}  // namespace keystrip::posix
