#include "app/config_start.h"

#include "config/config_file.h"

namespace keystrip {

std::string ConfigNotFoundMessage(const std::string& name) {
    return "Error: could not find configuration file " + name;
}

void ReadAppTitle(const TIniFile& config) {
    AppTitle = config.ReadTextValue("Keystrip", "Title", AppTitle);
    // Read through code page 1252, titles of other scripts would become alike
    // ("??????"): the window carries such a title as written, so that bars of
    // different titles stay apart.
    const EncodedText written = config.ReadWrittenText("Keystrip", "Title");
    AppTitleAsWritten = LacksCodePage1252(written) ? written.text : "";
}

}  // namespace keystrip
