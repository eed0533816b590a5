#include "keys/key_state.h"

namespace keystrip {

std::int32_t KeyDelay = 0;
std::int32_t ShiftLatched = 0;
std::int32_t CtrlLatched = 0;
std::int32_t AltLatched = 0;
bool TypeAsWritten = false;

}  // namespace keystrip
