/*
 * Scales design-resolution lengths and rectangles to a given pixels per inch in 64-bit arithmetic,
 * saturating each result to int.
 */
#include "ui/form_scale.h"

#include <algorithm>

#include "ui/saturating.h"

namespace keystrip {
namespace {

// The difference of two ints fits 33 bits; held there, its product with an int
// fits 64.
constexpr std::int64_t kLongestLength = (std::int64_t{1} << 32) - 1;

// Truncating division rounds toward zero, so adding or subtracting half the divisor first rounds
// halves away from zero: a product of exactly 1.5 design units gives 2, one of -1.5 gives -2.
std::int64_t Scaled(std::int64_t length, int pixelsPerInch) {
    const std::int64_t product = std::clamp(length, -kLongestLength, kLongestLength) * pixelsPerInch;
    const std::int64_t half = kDesignPixelsPerInch / 2;
    return (product >= 0 ? product + half : product - half) / kDesignPixelsPerInch;
}

}  // namespace

int FormScalePixelsPerInch() {
    const int pixelsPerInch = ThePlatform().bar->FormPixelsPerInch();
    return pixelsPerInch > 0 ? pixelsPerInch : kDesignPixelsPerInch;
}

int ScaledLength(std::int64_t length, int pixelsPerInch) {
    if (pixelsPerInch == kDesignPixelsPerInch) return SaturatedInt(length);
    return SaturatedInt(Scaled(length, pixelsPerInch));
}

PixelRect ScaledRect(const PixelRect& rect, int pixelsPerInch) {
    const int left = ScaledLength(rect.left, pixelsPerInch);
    const int top = ScaledLength(rect.top, pixelsPerInch);
    // The far edges are the scaled corner plus the scaled width or height, so rounding the two
    // edges on their own cannot change the size by one.
    return {left, top, SaturatedInt(left + Scaled(std::int64_t{rect.right} - rect.left, pixelsPerInch)),
            SaturatedInt(top + Scaled(std::int64_t{rect.bottom} - rect.top, pixelsPerInch))};
}

}  // namespace keystrip
