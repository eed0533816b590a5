// The process entry of the bar.
#pragma once

#include <string>
#include <vector>

#include "app/config_start.h"

namespace keystrip {

// Runs the bar with the arguments that follow the program name and returns the
// process exit code: 0 normal end, 1 a running bar of the same title was asked
// to close, 2 configuration file not found, 3 not exactly one argument (nor
// CONFIG --press BUTTON, whose statuses press_command.h gives).
int KeystripMain(const std::vector<std::string>& arguments);

}  // namespace keystrip
