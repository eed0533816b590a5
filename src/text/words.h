// Splitting a line into words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace keystrip {

// The runs of characters other than the separators, in order; none for a line
// of separators only.
std::vector<std::string> WordsOf(std::string_view line, std::string_view separators);

}  // namespace keystrip
