// What the bar does with a configuration that the values it reads do not show:
// a value cut to its limit, a button whose sequence is too long to type, text
// that code page 1252 cannot hold. Each finding is one warning line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keystrip {
class TIniFile;
struct BarCatalogue;
}  // namespace keystrip

namespace keystrip::check {

// The findings about the keys that the bar reads from config: those of
// [Keystrip], and those of each button of catalogue and its sequence, in the
// order that the configuration is printed. Each is a warning line without its
// line end: "warning: [Section] Key: ...".
std::vector<std::string> ConfigFindings(const TIniFile& config, const BarCatalogue& catalogue);

// The finding about a file that exists but cannot be read, for the reason given.
std::string UnreadableFileFinding(const std::string& path, const std::string& reason);

// The finding about a file larger than the tool reads (kLargestFileRead).
std::string LargeFileFinding(const std::string& path, std::uint64_t size);

}  // namespace keystrip::check
