// Feeds arbitrary byte strings to PushKeysAsWritten, as UTF-8 or code page
// text by the first byte, and checks what every sequence must leave behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "checking_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace keystrip;
    if (size == 0) return 0;
    fuzz::CheckingPlatform& checking = fuzz::StartCheckedSequence();
    // Malformed UTF-8 is typed too: such bytes are read as code page 1252.
    const TextEncoding encoding = (data[0] & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::CodePage;
    const std::string keys(reinterpret_cast<const char*>(data) + 1, size - 1);
    PushKeysAsWritten(keys.c_str(), encoding);
    fuzz::CheckFinishedSequence(checking);
    return 0;
}
