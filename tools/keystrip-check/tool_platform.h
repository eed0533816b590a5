// The platform the tool runs the core on: the recording platform for keys,
// windows and dialogs, and the system's real files.
#pragma once

#include <cstdint>

#include "platform/recording/recording_platform.h"

namespace keystrip::check {

// The largest file the tool reads, in bytes. The bar reads a configuration whole
// whatever its size; the tool does not fill the memory with one, and reads a
// larger file as one that cannot be read.
inline constexpr std::uint64_t kLargestFileRead = 16 * 1024 * 1024;

// Installs the platform and returns its recording part.
recording::RecordingPlatform& InstallToolPlatform();

}  // namespace keystrip::check
