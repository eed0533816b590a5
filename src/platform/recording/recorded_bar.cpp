/*
 * Turns a bar font and a window placement into the one-line forms the recording platform writes to
 * its trace.
 */
#include "platform/recording/recorded_bar.h"

#include <cstdio>

namespace keystrip::recording {

std::string FontLine(const BarFont& font) {
    std::string style;
    // Letters come in the order B, I, U, S; bold and underline give "BU", and no style gives an
    // empty field.
    if (font.bold) style += 'B';
    if (font.italic) style += 'I';
    if (font.underline) style += 'U';
    if (font.strikeOut) style += 'S';
    char color[16];
    // Eight upper-case hex digits: colour 255 gives 0x000000FF.
    std::snprintf(color, sizeof color, "0x%08X", static_cast<unsigned>(font.color));
    return font.name + "," + std::to_string(font.size) + "," + style + "," + std::to_string(font.pitch) +
           "," + color;
}

std::string PlacementLine(const WindowPlacement& p) {
    char text[160];
    std::snprintf(text, sizeof text, "flags=%d show=%d min=%d,%d max=%d,%d normal=%d,%d,%d,%d",
                  static_cast<int>(p.flags), static_cast<int>(p.showCommand), p.minPosition.x,
                  p.minPosition.y, p.maxPosition.x, p.maxPosition.y, p.normalRect.left, p.normalRect.top,
                  p.normalRect.right, p.normalRect.bottom);
    return text;
}

}  // namespace keystrip::recording
