/*
 * Fills the title globals from the configuration and words the not-found message that both start
 * forms report.
 */
#include "app/config_start.h"

#include <utility>

#include "config/config_file.h"
#include "ui/bar_catalogue.h"

namespace keystrip {

std::string ConfigNotFoundMessage(const std::string& name) {
    return "Error: could not find configuration file " + name;
}

void ReadAppTitle(const TIniFile& config) {
    // The current AppTitle goes in as the default.
    BarTitle title = ReadBarTitle(config, AppTitle);
    AppTitle = std::move(title.Title);
    AppTitleAsWritten = std::move(title.AsWritten);
}

}  // namespace keystrip
