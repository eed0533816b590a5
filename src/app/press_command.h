// keystrip CONFIG --press BUTTON: the running bar of that configuration acts as
// if that button were clicked, and the command returns once the click's typing
// has ended. It reports on standard error, never in a message box: a script or
// a key binding runs it, and a box would stop it.
#pragma once

#include <string>

namespace keystrip {

inline constexpr char kPressOption[] = "--press";

// Exit statuses of the press form (2, configuration not found, is start-up's).
inline constexpr int kExitPressed = 0;
inline constexpr int kExitNoRunningBar = 5;
inline constexpr int kExitNoSuchButton = 6;
inline constexpr int kExitNoAnswer = 7;

// Asks the running bar of the configuration named to press the button named
// (a number from 1, or a caption) and returns the exit status.
int PressCommand(const std::string& configName, const std::string& button);

}  // namespace keystrip
