/*
 * Lays buttons out row by row; GridColumns never returns below 1, so GridCell given its result
 * never divides by zero.
 */
#include "ui/grid_layout.h"

#include <algorithm>

#include "ui/saturating.h"

namespace keystrip {

int GridColumns(int outerWidth, int buttonWidth) {
    return buttonWidth > 0 ? std::max(1, outerWidth / buttonWidth) : 1;
}

PixelPoint GridCell(int index, int columns, int buttonWidth, int buttonHeight) {
    return {SaturatedProduct(index % columns, buttonWidth), SaturatedProduct(index / columns, buttonHeight)};
}

}  // namespace keystrip
