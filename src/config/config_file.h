// The configuration file: finding it, and the reader through which every value is read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace keystrip {

// The configuration reader. It holds only the file's path: every read and write
// goes to the file through the platform's private-profile service, so nothing is
// cached and no file is kept open.
class TIniFile {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    // The value, cut to 1023 bytes; the default when the file, section or key is missing.
    std::string ReadTextValue(const std::string& section, const std::string& key,
                              const std::string& defaultValue) const;
    // The value as the file writes it, with its encoding (UTF-8 when the whole
    // file is well-formed UTF-8), cut to 1023 bytes without splitting a character.
    EncodedText ReadWrittenText(const std::string& section, const std::string& key) const;
    // The value in the integer syntax; the default when missing or malformed.
    std::int32_t ReadIntValue(const std::string& section, const std::string& key,
                              std::int32_t defaultValue) const;
    // An integer, 0 false and any other number true; the default when missing or malformed.
    bool ReadBoolValue(const std::string& section, const std::string& key, bool defaultValue) const;

    // Writes through the platform; raises KeystripError "Unable to write to <path>" on failure.
    void WriteTextValue(const std::string& section, const std::string& key, const std::string& value) const;
    // Writes several keys of one section as one change of the file; raises as WriteTextValue does.
    void WriteTextValues(const std::string& section, const std::vector<ProfileValue>& values) const;
    void WriteIntValue(const std::string& section, const std::string& key, std::int32_t value) const;
    void WriteBoolValue(const std::string& section, const std::string& key, bool value) const;

private:
    std::string fileName_;
};

// The integer syntax of configuration values: optional leading spaces, then a
// signed decimal number or hexadecimal digits after "$", "0x", "0X", "x" or "X"
// (a 32-bit pattern). The whole text must be consumed. False when malformed.
bool ParseIntValue(std::string_view text, std::int32_t& value);

// The reader for the configuration named on the command line, found by the
// search rules; null when there is no such file.
std::unique_ptr<TIniFile> LocateConfigFile(const std::string& name);

// The one configuration reader of the process: null until start-up finds the
// file, then never replaced or freed.
extern TIniFile* ConfigFile;

// The application title: "Keystrip" until start-up reads key Title.
extern std::string AppTitle;
// The title as written, in UTF-8, when it has characters that code page 1252
// lacks; "" otherwise. Start-up reads it with AppTitle.
extern std::string AppTitleAsWritten;

// The title that the window system holds, and a second start looks for:
// AppTitleAsWritten when there is one, else AppTitle in the code page.
EncodedText AppWindowTitle();

}  // namespace keystrip
