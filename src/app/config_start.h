// What every start does first with its configuration: the title it runs under,
// and the message when the configuration cannot be found.
#pragma once

#include <string>

namespace keystrip {

class TIniFile;

// AppTitle becomes key Title of [Keystrip], with its current value as the
// default; AppTitleAsWritten becomes the title as written when code page 1252
// lacks some of its characters, else "".
void ReadAppTitle(const TIniFile& config);

// The message for a configuration that cannot be found, naming it as typed.
std::string ConfigNotFoundMessage(const std::string& name);

}  // namespace keystrip
