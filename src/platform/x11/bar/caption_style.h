// What the Linux bars (FLTK on X11, the layer surface on Wayland) share about a
// caption's look: the colours of caption fonts and the faces fontconfig knows.
#pragma once

#include <cstdint>
#include <string>

namespace keystrip::x11 {

struct RgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RgbColor&) const = default;
};

// The face of the bar's buttons, which clBtnFace names.
inline constexpr RgbColor kButtonFaceColor{192, 192, 192};

// The colour a caption font's colour draws in: an explicit one as given, the
// Windows system colours (index after kSystemColorBit) as the bar paints them,
// clNone black.
RgbColor CaptionColor(std::uint32_t color);

// True when fontconfig knows a face of that family name (UTF-8).
bool FontconfigHasFamily(const std::string& family);

}  // namespace keystrip::x11
