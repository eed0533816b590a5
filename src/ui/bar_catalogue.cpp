#include "ui/bar_catalogue.h"

#include "config/config_file.h"

namespace keystrip {
namespace {

constexpr char kSettings[] = "Keystrip";

std::string ButtonSection(std::size_t number) { return "Button" + std::to_string(number); }

// The number of leading button sections with a non-empty InsertText.
std::size_t CountButtons(const TIniFile& config) {
    std::size_t count = 0;
    while (!config.ReadTextValue(ButtonSection(count + 1), "InsertText", "").empty()) ++count;
    return count;
}

// Caption, Hint and InsertText are read as the file writes them when typing as
// written; window titles and patterns stay in the code page either way.
std::string ReadButtonText(const TIniFile& config, const std::string& section, const char* key,
                           bool asWritten, ButtonDescription& button) {
    if (!asWritten) return config.ReadTextValue(section, key, "");
    EncodedText value = config.ReadWrittenText(section, key);
    button.Encoding = value.encoding;
    return std::move(value.text);
}

ButtonDescription ReadButton(const TIniFile& config, const std::string& section,
                             const std::string& defaultDestination, bool asWritten) {
    ButtonDescription button;
    button.Caption = ReadButtonText(config, section, "Caption", asWritten, button);
    ReadFontKey(config, section, "Font", button.Font);
    button.Hint = ReadButtonText(config, section, "Hint", asWritten, button);
    button.InsertText = ReadButtonText(config, section, "InsertText", asWritten, button);
    // A key present with an empty value overrides the default.
    button.Destination = config.ReadTextValue(section, "Destination", defaultDestination);
    button.Hotkey = config.ReadTextValue(section, "Hotkey", "");
    return button;
}

}  // namespace

BarCatalogue ReadBarCatalogue(const TIniFile& config) {
    BarCatalogue catalogue;
    catalogue.ShowHints = config.ReadBoolValue(kSettings, "ShowHints", false);
    catalogue.CutAndPaste = config.ReadBoolValue(kSettings, "CutAndPaste", false);
    catalogue.Destination = config.ReadTextValue(kSettings, "Destination", "");
    catalogue.Sleep = config.ReadIntValue(kSettings, "Sleep", 0);
    catalogue.StayOnTop = config.ReadBoolValue(kSettings, "StayOnTop", true);
    catalogue.TaskbarButton = config.ReadBoolValue(kSettings, "TaskbarButton", !catalogue.StayOnTop);
    // One value serves as the starting width and the starting height.
    catalogue.ButtonSize = config.ReadIntValue(kSettings, "ButtonSize", 0);
    catalogue.TypeAsWritten = config.ReadBoolValue(kSettings, "TypeAsWritten", false);
    catalogue.Reload = config.ReadBoolValue(kSettings, "Reload", false);
    // Two defaults that differ tell a missing key from any value it may have.
    catalogue.ReloadGiven =
        config.ReadTextValue(kSettings, "Reload", "0") == config.ReadTextValue(kSettings, "Reload", "1");
    const std::size_t count = CountButtons(config);
    for (std::size_t number = 1; number <= count; ++number)
        catalogue.Buttons.push_back(
            ReadButton(config, ButtonSection(number), catalogue.Destination, catalogue.TypeAsWritten));
    return catalogue;
}

BarTitle ReadBarTitle(const TIniFile& config, const std::string& defaultTitle) {
    BarTitle title;
    title.Title = config.ReadTextValue(kSettings, "Title", defaultTitle);
    // Read through code page 1252, titles of other scripts would become alike
    // ("??????"): the window carries such a title as written, so that bars of
    // different titles stay apart.
    const EncodedText written = config.ReadWrittenText(kSettings, "Title");
    if (LacksCodePage1252(written)) title.AsWritten = written.text;
    return title;
}

}  // namespace keystrip
