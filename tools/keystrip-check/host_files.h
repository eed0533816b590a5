// The file service of the system the tool runs on, so that configurations are
// read from real files exactly as the bar reads them there.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace keystrip::check {

FileService& HostFileService();

// What the file at path is to a reader, found without reading its content and
// without waiting (a FIFO or a device is never opened for reading).
struct FileCheck {
    // Why it cannot be read: the system's reason, or what the file is when it is
    // no regular file ("a FIFO, not a regular file"); "" when it can be read.
    std::string unreadable;
    std::uint64_t size = 0;  // in bytes, when it can be read
};

FileCheck CheckFile(const std::string& path);

// The whole value of section/key in the code page, "" when there is none: the
// file service need not give more than the 1023 bytes the bar reads.
std::string ReadWholeValue(const std::string& section, const std::string& key, const std::string& path);

}  // namespace keystrip::check
