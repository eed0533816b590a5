/*
 * Turns a BarFont with Windows-style fields into an FLTK face, pixel size and colour. A family
 * that fontconfig knows is registered once per style in a new FLTK font slot, counting up from
 * FL_FREE_FONT; an unknown family falls back to Helvetica in the matching style. Colours are
 * decoded with red in the low byte, and system colour indexes map to fixed FLTK colours.
 */
#include "platform/x11/bar_fonts.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cmath>
#include <map>
#include <string>

#include "text/cp1252.h"

namespace keystrip::x11 {
namespace {

// The Windows system colours a caption may name (index after 0x80000000).
Fl_Color SystemColor(std::uint32_t index) {
    // Only the listed indexes get their own colour; any other index draws black.
    switch (index) {
        case 5:   // clWindow
        case 14:  // clHighlightText
            return FL_WHITE;
        case 13:  // clHighlight
            return fl_rgb_color(0, 0, 128);
        case 15:  // clBtnFace
            return FL_BACKGROUND_COLOR;
        case 16:  // clBtnShadow
        case 17:  // clGrayText
            return fl_rgb_color(128, 128, 128);
        default:  // clWindowText, clBtnText and the rest
            return FL_BLACK;
    }
}

Fl_Color ColorOf(std::uint32_t color) {
    if (color & kSystemColorBit) return SystemColor(color & kSystemColorIndexMask);
    // A font without a colour draws black.
    if (color == kNoColor) return FL_BLACK;
    // Red is the low byte, then green, then blue: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return fl_rgb_color(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// True when fontconfig knows a face of that family name.
bool FontconfigHasFamily(const std::string& family) {
    // Results are cached per family name, negative ones too, so fontconfig is queried at most once
    // per family for the life of the process.
    static std::map<std::string, bool> known;
    auto found = known.find(family);
    if (found != known.end()) return found->second;
    bool has = false;
    if (!family.empty() && FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        // Lists the installed fonts whose family matches the pattern; a single match is enough.
        FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
        has = fonts && fonts->nfont > 0;
        if (fonts) FcFontSetDestroy(fonts);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    known.emplace(family, has);
    return has;
}

}  // namespace

FltkFont FltkFontOf(const BarFont& font, int pixelsPerInch) {
    // Slots are never released: each new family and style pair takes the next slot for the rest of
    // the process.
    static std::map<std::string, Fl_Font> faces;
    static Fl_Font nextFace = FL_FREE_FONT;
    FltkFont result;
    const std::string family = cp1252::ToUtf8(font.name);
    if (FontconfigHasFamily(family)) {
        // FLTK's Xft names start with the style: ' ' plain, 'B' bold, 'I' italic, 'P' both.
        const char style = font.bold && font.italic ? 'P' : font.bold ? 'B' : font.italic ? 'I' : ' ';
        // For example, bold italic "Arial" becomes "PArial" and plain "Arial" becomes " Arial".
        const std::string name = style + family;
        auto found = faces.find(name);
        if (found == faces.end()) {
            found = faces.emplace(name, nextFace).first;
            // strdup gives FLTK a name that outlives this local string, since FLTK keeps the
            // pointer it is given.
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
    // A negative size is taken by its magnitude as points.
    const int points = font.size < 0 ? -font.size : font.size;
    // Points to pixels: 10 points at 96 pixels per inch is 10 × 96 / 72 = 13.33, rounded to 13. A
    // size that rounds to 0 is raised to 1.
    result.size = static_cast<Fl_Fontsize>(std::lround(points * pixelsPerInch / 72.0));
    if (result.size < 1) result.size = 1;
    result.color = ColorOf(font.color);
    result.underline = font.underline;
    result.strikeOut = font.strikeOut;
    return result;
}

}  // namespace keystrip::x11
