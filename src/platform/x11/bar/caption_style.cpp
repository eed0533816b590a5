/*
 * Turns the colour value of a caption font into the RGB that the Linux bars paint, and asks
 * fontconfig whether a font family exists. A value with the system bit set goes through a small
 * table of system colours; any other value is read as packed bytes. Family lookups are cached for
 * the life of the process.
 */
#include "platform/x11/bar/caption_style.h"

#include <fontconfig/fontconfig.h>

#include <map>

#include "platform/platform.h"

namespace keystrip::x11 {
namespace {

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{255, 255, 255};
constexpr RgbColor kNavy{0, 0, 128};
constexpr RgbColor kGray{128, 128, 128};

// Any index not listed falls to black, so an unknown index still yields a colour.
RgbColor SystemColor(std::uint32_t index) {
    switch (index) {
        case 5:   // clWindow
        case 14:  // clHighlightText
            return kWhite;
        case 13:  // clHighlight
            return kNavy;
        case 15:  // clBtnFace
            return kButtonFaceColor;
        case 16:  // clBtnShadow
        case 17:  // clGrayText
            return kGray;
        default:  // clWindowText, clBtnText and the rest
            return kBlack;
    }
}

}  // namespace

// The system bit is tested first, so a system colour never reaches the byte unpacking. Red is the
// lowest byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue 255.
RgbColor CaptionColor(std::uint32_t color) {
    if (color & kSystemColorBit) return SystemColor(color & kSystemColorIndexMask);
    if (color == kNoColor) return kBlack;
    return {static_cast<std::uint8_t>(color & 0xff), static_cast<std::uint8_t>((color >> 8) & 0xff),
            static_cast<std::uint8_t>((color >> 16) & 0xff)};
}

bool FontconfigHasFamily(const std::string& family) {
    // Negative answers are cached too, so each name costs at most one fontconfig query.
    static std::map<std::string, bool> known;
    auto found = known.find(family);
    if (found != known.end()) return found->second;
    bool has = false;
    // An empty name, or a fontconfig that fails to start, is recorded as unknown.
    if (!family.empty() && FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
        has = fonts && fonts->nfont > 0;
        if (fonts) FcFontSetDestroy(fonts);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    known.emplace(family, has);
    return has;
}

}  // namespace keystrip::x11
