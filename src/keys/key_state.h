// The key engine's process-wide values: set by the bar from its configuration,
// read by the driver, and the latches shared by the driver and the keyboard
// primitives across every level of a nested sequence.
#pragma once

#include <cstdint>

namespace keystrip {

// Milliseconds of pause before every item of a sequence; set once from the
// configuration, 0 until then.
extern std::int32_t KeyDelay;

// 1 while a modifier group holds its modifier key down, 0 otherwise.
extern std::int32_t ShiftLatched;
extern std::int32_t CtrlLatched;
extern std::int32_t AltLatched;

// Characters outside modifier groups and prefixes are typed as written (key
// TypeAsWritten); set once from the configuration, false until then.
extern bool TypeAsWritten;

}  // namespace keystrip
