// keystrip-check config NAME: the configuration the bar would run with, as INI text.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "config/config_file.h"
#include "config_findings.h"
#include "host_files.h"
#include "locale_text.h"
#include "subcommand.h"
#include "target/button_sequence.h"
#include "terminal_text.h"
#include "tool_platform.h"
#include "ui/bar_catalogue.h"

namespace keystrip::check {
namespace {

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PrintError(const std::string& message) {
    const std::string line = message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// One "key=value" line, the value byte for byte; on a terminal its control
// characters are escaped, so that the terminal shows them and does not obey them.
void PrintValue(const char* key, const std::string& value) {
    static const bool terminal = StandardOutputIsTerminal();
    Print(std::string(key) + "=" + (terminal ? EscapeControls(value) : value) + "\n");
}

void PrintValue(const char* key, std::int64_t value) { PrintValue(key, std::to_string(value)); }

// A value read from the configuration, in the locale's encoding; a button text
// read as UTF-8 is already in it.
void PrintText(const char* key, const std::string& value, TextEncoding encoding = TextEncoding::CodePage) {
    PrintValue(key, encoding == TextEncoding::CodePage ? ToLocale(value) : value);
}

void PrintSettings(const TIniFile& config, const BarCatalogue& catalogue) {
    Print("[Keystrip]\n");
    PrintValue("Path", config.FileName());
    PrintText("Title", AppTitle);
    PrintValue("ShowHints", catalogue.ShowHints);
    PrintValue("CutAndPaste", catalogue.CutAndPaste);
    PrintText("Destination", catalogue.Destination);
    PrintValue("Sleep", catalogue.Sleep);
    PrintValue("StayOnTop", catalogue.StayOnTop);
    PrintValue("TaskbarButton", catalogue.TaskbarButton);
    PrintValue("ButtonSize", catalogue.ButtonSize);
    PrintValue("TypeAsWritten", catalogue.TypeAsWritten);
    // Only from a file that gives the key, so that every other output stays as it was.
    if (catalogue.ReloadGiven) PrintValue("Reload", catalogue.Reload);
    PrintValue("ButtonCount", static_cast<std::int64_t>(catalogue.Buttons.size()));
}

void PrintButton(std::size_t number, const ButtonDescription& button, bool cutAndPaste) {
    Print("[Button" + std::to_string(number) + "]\n");
    PrintText("Caption", button.Caption, button.Encoding);
    PrintText("Font", FontSpecOf(button.Font));
    PrintText("Hint", button.Hint, button.Encoding);
    PrintText("InsertText", button.InsertText, button.Encoding);
    PrintText("Destination", button.Destination);
    // What a click hands to the driver once its destination window is in front.
    PrintText("Sequence", ComposeSequence({button.InsertText, button.Destination}, cutAndPaste),
              button.Encoding);
    // Only where the file gives one, so that every other output stays as it was.
    if (!button.Hotkey.empty()) PrintText("Hotkey", button.Hotkey);
}

int RunConfig(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    if (!ParseArguments(args, {}, {}, parsed) || parsed.operands.size() != 1) return kUsageExit;
    // A file name, like the path printed from it, stays in the file system's own bytes,
    // so that the search finds the file the bar finds.
    const std::string& name = parsed.operands[0];
    InstallToolPlatform();
    const std::unique_ptr<TIniFile> config = LocateConfigFile(name);
    if (!config) {
        PrintError(ConfigNotFoundMessage(name));
        return 2;
    }
    const std::string& path = config->FileName();
    std::vector<std::string> warnings;
    const FileCheck file = CheckFile(path);
    if (!file.unreadable.empty())
        warnings.push_back(UnreadableFileFinding(path, file.unreadable));
    else if (file.size > kLargestFileRead)
        warnings.push_back(LargeFileFinding(path, file.size));
    ReadAppTitle(*config);
    const BarCatalogue catalogue = ReadBarCatalogue(*config);
    // A file that is not read holds nothing more to find.
    if (warnings.empty()) warnings = ConfigFindings(*config, catalogue);

    PrintSettings(*config, catalogue);
    for (std::size_t i = 0; i < catalogue.Buttons.size(); ++i)
        PrintButton(i + 1, catalogue.Buttons[i], catalogue.CutAndPaste);
    // Warnings follow the configuration; they always show control characters escaped.
    std::fflush(stdout);
    for (const std::string& warning : warnings) PrintError(EscapeControls(warning));
    if (catalogue.Buttons.empty()) {
        PrintError(kButtonCountMissingMessage);
        return 1;
    }
    return 0;
}

const SubcommandRegistration registration({"config", "NAME", RunConfig});

}  // namespace
}  // namespace keystrip::check
