#include "config_findings.h"

#include "config/config_file.h"
#include "host_files.h"
#include "keys/hotkey_notation.h"
#include "locale_text.h"
#include "platform/platform.h"
#include "target/button_sequence.h"
#include "tool_platform.h"
#include "ui/bar_catalogue.h"

namespace keystrip::check {
namespace {

// The longest sequence the driver types; it types nothing of a longer one.
constexpr std::size_t kLongestSequence = 1023;

// How the bar reads a key.
enum class Reading {
    Number,      // in the code page, as an integer or a boolean
    Text,        // in the code page, as text
    Title,       // in the code page, and as written for its window when the code page lacks some of it
    ButtonText,  // as written when typing as written, else in the code page
};

struct KeyReading {
    const char* key;
    Reading reading;
};

// In the order that the configuration is printed.
constexpr KeyReading kSettingsKeys[] = {
    {"Title", Reading::Title},          {"ShowHints", Reading::Number},  {"CutAndPaste", Reading::Number},
    {"Destination", Reading::Text},     {"Sleep", Reading::Number},      {"StayOnTop", Reading::Number},
    {"TaskbarButton", Reading::Number}, {"ButtonSize", Reading::Number}, {"TypeAsWritten", Reading::Number},
    {"Reload", Reading::Number},
};
constexpr KeyReading kButtonKeys[] = {
    {"Caption", Reading::ButtonText},    {"Font", Reading::Text},        {"Hint", Reading::ButtonText},
    {"InsertText", Reading::ButtonText}, {"Destination", Reading::Text}, {"Hotkey", Reading::Text},
};

std::string Prefix(const std::string& section, const char* key) {
    return "warning: [" + section + "] " + key + ": ";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string CutFinding(const std::string& prefix, std::size_t whole, std::size_t kept) {
    return prefix + "the value is " + std::to_string(whole) + " bytes long; the bar reads its first " +
           std::to_string(kept) + " bytes";
}

// The findings about one key, read as the bar reads it, and as the file holds it.
void CheckKey(const TIniFile& config, const std::string& section, const KeyReading& key, bool asWritten,
              std::vector<std::string>& found) {
    FileService& files = *ThePlatform().files;
    const std::string& path = config.FileName();
    const std::string prefix = Prefix(section, key.key);
    if (key.reading == Reading::ButtonText && asWritten) {
        // Kept as written: any character is typed as it is.
        const std::size_t whole = files.ReadProfileStringAsWritten(section, key.key, "", path).text.size();
        const std::size_t kept = config.ReadWrittenText(section, key.key).text.size();
        if (whole > kept) found.push_back(CutFinding(prefix, whole, kept));
        return;
    }
    const std::string kept = config.ReadTextValue(section, key.key, "");
    const std::size_t whole = ReadWholeValue(section, key.key, path).size();
    if (whole > kept.size()) found.push_back(CutFinding(prefix, whole, kept.size()));
    if (key.reading == Reading::Number) return;
    // Only a UTF-8 (or UTF-16) file can hold what the code page lacks.
    const EncodedText written = files.ReadProfileStringAsWritten(section, key.key, "", path);
    if (!LacksCodePage1252(written)) return;
    const char* reads = key.reading == Reading::Title
                            ? "the bar's window carries it as written, its messages show "
                            : "the bar reads it as ";
    found.push_back(prefix + Quoted(written.text) + " has characters that code page 1252 lacks; " + reads +
                    Quoted(ToLocale(kept)));
}

}  // namespace

std::vector<std::string> ConfigFindings(const TIniFile& config, const BarCatalogue& catalogue) {
    std::vector<std::string> found;
    for (const KeyReading& key : kSettingsKeys) CheckKey(config, "Keystrip", key, false, found);
    for (std::size_t i = 0; i < catalogue.Buttons.size(); ++i) {
        const ButtonDescription& button = catalogue.Buttons[i];
        const std::string section = "Button" + std::to_string(i + 1);
        for (const KeyReading& key : kButtonKeys)
            CheckKey(config, section, key, catalogue.TypeAsWritten, found);
        const std::size_t length =
            ComposeSequence({button.InsertText, button.Destination}, catalogue.CutAndPaste).size();
        if (length > kLongestSequence)
            found.push_back(Prefix(section, "Sequence") + std::to_string(length) +
                            " bytes long, more than the " + std::to_string(kLongestSequence) +
                            " the bar can type; a click types nothing and writes \"Error in PushKeys(): "
                            "string too long.\" to the bar's standard error");
        Hotkey hotkey;
        if (!button.Hotkey.empty() && !ParseHotkey(button.Hotkey, hotkey))
            found.push_back(Prefix(section, "Hotkey") + Quoted(ToLocale(button.Hotkey)) +
                            " is not a key combination; the bar runs without this hotkey");
    }
    return found;
}

std::string UnreadableFileFinding(const std::string& path, const std::string& reason) {
    return "warning: " + path + ": the bar cannot read the file (" + reason +
           "); every key reads as its default";
}

std::string LargeFileFinding(const std::string& path, std::uint64_t size) {
    return "warning: " + path + ": the file is " + std::to_string(size) +
           " bytes long, more than keystrip-check reads (" + std::to_string(kLargestFileRead) +
           "); every key shows its default, while the bar reads the whole file into memory";
}

}  // namespace keystrip::check
