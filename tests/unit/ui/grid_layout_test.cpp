// The grid's arithmetic at the ends of int's range.
#include "ui/grid_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace keystrip {
namespace {

// The expected columns are the outer width divided by the button width, but never fewer than 1:
// 164 / 50 gives 3 and 149 / 50 gives 2, while a zero or negative width, a zero button width or
// INT_MIN give 1.
TEST(GridLayout, ColumnsAreAtLeastOne) {
    struct Case {
        int outerWidth;
        int buttonWidth;
        int columns;
    } cases[] = {
        {164, 50, 3},
        {150, 50, 3},
        {149, 50, 2},
        {164, 200, 1},
        {0, 4, 1},
        {-164, 4, 1},
        {INT_MAX, 4, INT_MAX / 4},
        {INT_MIN, 4, 1},
        {INT_MAX, INT_MAX, 1},
        {164, 0, 1},
        {INT_MIN, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outerWidth) + " / " + std::to_string(c.buttonWidth));
        EXPECT_EQ(GridColumns(c.outerWidth, c.buttonWidth), c.columns);
    }
}

// A cell's x is its column, index % columns, times the width, and its y is its row, index /
// columns, times the height, held at INT_MAX or INT_MIN: index 4 of 3 columns is column 1, row 1,
// so it lands at 50,40.
TEST(GridLayout, CellsBeyondIntsRangeAreHeldAtItsEnds) {
    struct Case {
        const char* name;
        int index;
        int columns;
        int width;
        int height;
        PixelPoint cell;
    } cases[] = {
        {"first row", 2, 3, 50, 40, {100, 0}},
        {"second row", 4, 3, 50, 40, {50, 40}},
        {"the largest size, second row", 1, 1, INT_MAX, INT_MAX, {0, INT_MAX}},
        {"the largest size, third row", 2, 1, INT_MAX, INT_MAX, {0, INT_MAX}},
        {"the largest size, second column", 1, 2, INT_MAX, INT_MAX, {INT_MAX, 0}},
        {"a negative size", 3, 2, INT_MIN, INT_MIN, {INT_MIN, INT_MIN}},
        {"the last of many", INT_MAX, 1, 4, 4, {0, INT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPoint cell = GridCell(c.index, c.columns, c.width, c.height);
        EXPECT_EQ(cell.x, c.cell.x);
        EXPECT_EQ(cell.y, c.cell.y);
    }
}

}  // namespace
}  // namespace keystrip
