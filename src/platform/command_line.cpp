#include "platform/command_line.h"

namespace keystrip {

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        if (isBlank(commandLine[i])) {
            ++i;
            continue;
        }
        std::string word;
        while (i < commandLine.size() && !isBlank(commandLine[i])) {
            if (commandLine[i] != '"') {
                word += commandLine[i++];
                continue;
            }
            // A quoted run keeps its blanks and loses its quotes; it may run to the end.
            const std::size_t close = commandLine.find('"', i + 1);
            const std::size_t end = close == std::string::npos ? commandLine.size() : close;
            word.append(commandLine, i + 1, end - i - 1);
            i = close == std::string::npos ? end : end + 1;
        }
        // A word of quotes alone is no word.
        if (!word.empty()) words.push_back(std::move(word));
    }
    return words;
}

std::vector<std::string> SplitCommandLineArguments(const std::string& commandLine) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (!words.empty()) words.erase(words.begin());
    return words;
}

}  // namespace keystrip
