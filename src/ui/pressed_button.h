// Which button another start names when it asks the bar to press one.
#pragma once

#include <string>
#include <vector>

#include "text/encoded_text.h"

namespace keystrip {

// The index of the button named: a decimal number from 1 to the number of
// buttons names that button; any other text, the first button whose caption it
// is, byte for byte or in UTF-8 (a command line's text). -1 when none.
int PressedButtonIndex(const std::string& name, const std::vector<EncodedText>& captions);

}  // namespace keystrip
