// keystrip-check keys [--delay MS] [--clipboard-busy] [--as-written] SEQUENCE:
// every platform call with an effect that the bar makes when it types SEQUENCE.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "keys/push_keys.h"
#include "locale_text.h"
#include "subcommand.h"
#include "text/cp1252.h"
#include "tool_platform.h"

namespace keystrip::check {
namespace {

// A signed 32-bit decimal, as the configuration's Sleep key holds.
bool ParseDelay(const std::string& text, std::int32_t& delay) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, delay);
    return error == std::errc() && end == last && first != last;
}

std::string ReadStandardInput() {
    std::string text;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) text.append(chunk, got);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// A sequence typed as written is UTF-8 when it is well-formed UTF-8 with a byte
// from 0x80 up; plain ASCII reads the same either way.
TextEncoding EncodingOf(const std::string& sequence) {
    const bool high = std::any_of(sequence.begin(), sequence.end(), [](char c) { return c & 0x80; });
    return high && cp1252::IsValidUtf8(sequence) ? TextEncoding::Utf8 : TextEncoding::CodePage;
}

int RunKeys(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    if (!ParseArguments(args, {"--clipboard-busy", "--as-written"}, {"--delay"}, parsed) ||
        parsed.operands.size() != 1)
        return kUsageExit;
    std::int32_t delay = 0;
    if (auto option = parsed.options.find("--delay"); option != parsed.options.end())
        if (!ParseDelay(option->second, delay)) return kUsageExit;
    const bool asWritten = parsed.options.count("--as-written") != 0;
    std::string sequence = parsed.operands[0] == "-" ? ReadStandardInput() : parsed.operands[0];
    // Typed as written, the sequence is taken as it stands, in its own encoding.
    const TextEncoding encoding = asWritten ? EncodingOf(sequence) : TextEncoding::CodePage;
    if (!asWritten) sequence = FromLocale(sequence);

    recording::RecordingPlatform& platform = InstallToolPlatform();
    platform.clipboardBusy = parsed.options.count("--clipboard-busy") != 0;
    KeyDelay = delay;
    if (asWritten)
        PushKeysAsWritten(sequence.c_str(), encoding);
    else
        PushKeys(sequence.c_str());
    // Only the command text of a "run" line is not ASCII; it is in the sequence's encoding.
    const std::string trace =
        encoding == TextEncoding::CodePage ? ToLocale(platform.Trace()) : platform.Trace();
    std::fwrite(trace.data(), 1, trace.size(), stdout);
    return 0;
}

const SubcommandRegistration registration({"keys", "[--delay MS] [--clipboard-busy] [--as-written] SEQUENCE",
                                           RunKeys});

}  // namespace
}  // namespace keystrip::check
