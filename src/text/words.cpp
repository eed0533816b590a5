/*
 * Splits a line into the runs of characters not listed in the separators, so that any number of
 * adjacent separators yields no empty word.
 */
#include "text/words.h"

namespace keystrip {

std::vector<std::string> WordsOf(std::string_view line, std::string_view separators) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (separators.find(c) == std::string_view::npos) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string is only valid, not known to be empty, so it is cleared before
            // new characters are added.
            word.clear();
        }
    }
    // The last run has no separator after it. For "a,,b" with "," the result is {"a", "b"}.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace keystrip
