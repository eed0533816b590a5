#include "platform/x11/bar/bar_fonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "platform/x11/bar/caption_style.h"
#include "platform/x11/session/x11_session.h"
#include "text/cp1252.h"

namespace keystrip::x11 {
namespace {

Fl_Color ColorOf(std::uint32_t color) {
    // clBtnFace follows FLTK's background, which the buttons are drawn in.
    if (color == (kSystemColorBit | 15u)) return FL_BACKGROUND_COLOR;
    const RgbColor rgb = CaptionColor(color);
    return fl_rgb_color(rgb.red, rgb.green, rgb.blue);
}

// FreeType holds a size in pixels in 16 bits: Xft opens no font beyond it.
constexpr int kLargestFreeTypeSize = 0xffff;

// The extent of a face's glyphs in ems: its bounding box, which holds every
// glyph, as Xft draws it (slanted or emboldened where fontconfig asks for it).
struct GlyphExtent {
    double width = 0;
    double height = 0;
};

// The face that Xft opens for an FLTK font name ("style letter, family"), as
// FLTK asks for it; false when fontconfig finds none or it is not scalable
// (a bitmap face has glyphs of its own sizes only).
bool ScalableGlyphExtent(const char* fltkName, GlyphExtent& extent) {
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) return false;
    int weight = FC_WEIGHT_MEDIUM, slant = FC_SLANT_ROMAN;
    switch (*fltkName) {
        case 'P':
            slant = FC_SLANT_ITALIC;
            [[fallthrough]];
        case 'B':
            weight = FC_WEIGHT_BOLD;
            ++fltkName;
            break;
        case 'I':
            slant = FC_SLANT_ITALIC;
            ++fltkName;
            break;
        case ' ':
            ++fltkName;
            break;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fltkName));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, slant);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool scalable = false;
    FcChar8* file = nullptr;
    int index = 0;
    FT_Face face = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultOutOfMemory &&
        FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
        scalable = FT_IS_SCALABLE(face) && face->units_per_EM > 0;
        if (scalable) {
            const double units = face->units_per_EM;
            const double width = (static_cast<double>(face->bbox.xMax) - face->bbox.xMin) / units;
            const double height = (static_cast<double>(face->bbox.yMax) - face->bbox.yMin) / units;
            FcMatrix* matrix = nullptr;
            extent = {width, height};
            if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix)
                extent = {std::fabs(matrix->xx) * width + std::fabs(matrix->xy) * height,
                          std::fabs(matrix->yx) * width + std::fabs(matrix->yy) * height};
            // FreeType emboldens by a 24th of an em on each axis.
            FcBool embolden = FcFalse;
            if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden)
                extent = {extent.width + 1.0 / 24, extent.height + 1.0 / 24};
        }
        FT_Done_Face(face);
    }
    FcPatternDestroy(match);
    return scalable;
}

// The bytes of the request that carries a glyph image of that extent at that
// pixel size: rows of four bytes a pixel (subpixel rendering's format, the
// largest Xft uses) with a pixel more on each side for rounding, and the
// request's header, glyph id and glyph information.
double GlyphRequestBytes(const GlyphExtent& extent, int pixels) {
    const double width = std::ceil(extent.width * pixels) + 2;
    const double height = std::ceil(extent.height * pixels) + 2;
    return width * 4 * height + 28;
}

// The largest pixel size at which Xft can draw the face. Xft sends every glyph
// image in one request (RenderAddGlyphs), and the server refuses a longer one
// than its largest with BadLength, which ends the bar. Trying it showed exactly
// that: DejaVu Sans "W" draws at 4992 pixels, whose A8 image of 4608 by 3639
// bytes just fits the 16 MiB that Xvfb and Xorg accept, and fails at 4993; a
// size beyond 65535 pixels opens no font at all. So every glyph of the face,
// its bounding box, must fit one request at that size.
int LargestDrawableSize(Fl_Font face) {
    static std::map<Fl_Font, int> largest;
    auto found = largest.find(face);
    if (found != largest.end()) return found->second;
    int size = kLargestFreeTypeSize;
    GlyphExtent extent;
    Display* display = fl_display;  // FLTK draws on the session's connection
    const char* name = Fl::get_font(face);
    if (display && name && ScalableGlyphExtent(name, extent) && extent.width > 0 && extent.height > 0) {
        long units = XExtendedMaxRequestSize(display);
        if (units == 0) units = XMaxRequestSize(display);
        const double bytes = static_cast<double>(units) * 4;
        const double estimate = std::sqrt(bytes / (4 * extent.width * extent.height));
        size = static_cast<int>(std::clamp(estimate, 1.0, static_cast<double>(kLargestFreeTypeSize)));
        while (size > 1 && GlyphRequestBytes(extent, size) > bytes) --size;
    }
    largest.emplace(face, size);
    return size;
}

}  // namespace

FltkFont FltkFontOf(const BarFont& font, int pixelsPerInch) {
    static std::map<std::string, Fl_Font> faces;
    static Fl_Font nextFace = FL_FREE_FONT;
    FltkFont result;
    const std::string family = cp1252::ToUtf8(font.name);
    if (FontconfigHasFamily(family)) {
        // FLTK's Xft names start with the style: ' ' plain, 'B' bold, 'I' italic, 'P' both.
        const char style = font.bold && font.italic ? 'P' : font.bold ? 'B' : font.italic ? 'I' : ' ';
        const std::string name = style + family;
        auto found = faces.find(name);
        if (found == faces.end()) {
            found = faces.emplace(name, nextFace).first;
            Fl::set_font(nextFace, strdup(name.c_str()));
            nextFace = static_cast<Fl_Font>(nextFace + 1);
        }
        result.face = found->second;
    } else {
        result.face = font.bold && font.italic ? FL_HELVETICA_BOLD_ITALIC
                      : font.bold              ? FL_HELVETICA_BOLD
                      : font.italic            ? FL_HELVETICA_ITALIC
                                               : FL_HELVETICA;
    }
    // A size the renderer cannot draw is brought into the range it can, from 1
    // pixel up; the arithmetic is in double, so any size and resolution are safe.
    const double pixels = std::fabs(static_cast<double>(font.size)) * pixelsPerInch / 72.0;
    result.size = static_cast<Fl_Fontsize>(
        std::lround(std::clamp(pixels, 1.0, static_cast<double>(LargestDrawableSize(result.face)))));
    result.color = ColorOf(font.color);
    result.underline = font.underline;
    result.strikeOut = font.strikeOut;
    return result;
}

double TextWidth(const std::string& text) {
    // FLTK measures a whole text through Xft in 16 bits, which a long caption in a
    // large font overflows; the characters' advances are summed here instead.
    double width = 0;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        int length = 0;
        const unsigned character = fl_utf8decode(p, end, &length);
        width += fl_width(character);
        p += std::max(1, length);
    }
    return width;
}

}  // namespace keystrip::x11
