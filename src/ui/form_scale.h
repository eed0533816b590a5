// The bar's own sizes are given at kDesignPixelsPerInch; on a screen of more
// pixels per inch they grow in proportion, so that the bar looks the same size
// as the rest of the desktop. At kDesignPixelsPerInch nothing changes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace keystrip {

// The resolution the form's sizes scale to: the platform's, where it gives a
// usable one, else kDesignPixelsPerInch.
int FormScalePixelsPerInch();

// A length in pixels at kDesignPixelsPerInch, in pixels at pixelsPerInch:
// rounded half away from zero, held within int's range.
int ScaledLength(std::int64_t length, int pixelsPerInch);

// A rectangle given at kDesignPixelsPerInch: its corner and its size scale each
// on their own, so that its size is the scaled size.
PixelRect ScaledRect(const PixelRect& rect, int pixelsPerInch);

}  // namespace keystrip
