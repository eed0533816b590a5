// Command lines as Windows spells them: read by the Windows entry, and split
// by the Linux launch of {RUN ...} into a program and its arguments.
#pragma once

#include <string>
#include <vector>

namespace keystrip {

// The words of a command line, the program's name first: split at blanks and
// control characters; a double-quoted run keeps its blanks and loses its quotes.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The words after the program's name.
std::vector<std::string> SplitCommandLineArguments(const std::string& commandLine);

}  // namespace keystrip
