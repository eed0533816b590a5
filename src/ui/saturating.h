// Pixel arithmetic that stays within int: a result beyond its range is held at
// the nearest end (a button or window so far out lies off every screen anyway).
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace keystrip {

inline int SaturatedInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

inline int SaturatedSum(int a, int b) { return SaturatedInt(std::int64_t{a} + b); }

inline int SaturatedProduct(int a, int b) { return SaturatedInt(std::int64_t{a} * b); }

}  // namespace keystrip
