/*
 * Turns the bar's font records and colour values into GDI objects and RGB values. CreateBarFont
 * builds a LOGFONTA from a BarFont at a given pixels per inch, ColorOf resolves system colours,
 * and ScreenPixelsPerInch reads the screen's vertical density from a screen device context.
 */
#include "platform/win32/bar_fonts.h"

#include <climits>
#include <cstring>

namespace keystrip::win32 {

HFONT CreateBarFont(const BarFont& font, int pixelsPerInch) {
    LOGFONTA logFont = {};
    // MulDiv answers -1 where the result overflows; the one height that cannot be
    // negated, the smallest int, is held at the largest.
    const int height = MulDiv(font.size, pixelsPerInch, 72);
    // A negative lfHeight asks for the character height rather than the cell height. For example,
    // 9 points at 96 pixels per inch gives MulDiv 9*96/72 = 12, so lfHeight is -12.
    logFont.lfHeight = height == INT_MIN ? INT_MAX : -height;
    logFont.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font.italic ? TRUE : FALSE;
    logFont.lfUnderline = font.underline ? TRUE : FALSE;
    logFont.lfStrikeOut = font.strikeOut ? TRUE : FALSE;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    // Pitch 1 asks for variable pitch and 2 for fixed; any other value leaves the choice to GDI.
    switch (font.pitch) {
        case 1:
            logFont.lfPitchAndFamily = VARIABLE_PITCH;
            break;
        case 2:
            logFont.lfPitchAndFamily = FIXED_PITCH;
            break;
        default:
            logFont.lfPitchAndFamily = DEFAULT_PITCH;
            break;
    }
    // At most LF_FACESIZE - 1 characters are copied, and the zeroed record keeps the last byte as
    // the terminator, so a longer name is cut short.
    std::strncpy(logFont.lfFaceName, font.name.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectA(&logFont);
}

COLORREF ColorOf(std::uint32_t color) {
    // The flag bit marks a system colour whose index is in the masked bits; any other value is
    // returned as it stands.
    if ((color & kSystemColorBit) != 0) return GetSysColor(static_cast<int>(color & kSystemColorIndexMask));
    return color;
}

int ScreenPixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixelsPerInch;
}

}  // namespace keystrip::win32
