// Feeds arbitrary byte strings to PushKeys over the recording platform and
// checks, besides memory safety, what every sequence must leave behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "checking_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace keystrip;
    fuzz::CheckingPlatform& checking = fuzz::StartCheckedSequence();
    // The sequence ends at the first NUL, as a C string does.
    const std::string keys(reinterpret_cast<const char*>(data), size);
    PushKeys(keys.c_str());
    fuzz::CheckFinishedSequence(checking);
    return 0;
}
