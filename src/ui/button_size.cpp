/*
 * Grows the shared ButtonWidth and ButtonHeight so that each caption fits, using the platform's
 * measure of the caption in the button's font. The size is only ever raised, so fitting every
 * caption in turn leaves the largest.
 */
#include "ui/button_size.h"

#include <algorithm>

#include "config/font_spec.h"
#include "ui/button_metrics.h"
#include "ui/form_scale.h"
#include "ui/saturating.h"

namespace keystrip {

BarFont BarFontOf(const TFont& font) {
    BarFont bar;
    bar.name = font.Name();
    bar.size = font.Size();
    bar.bold = font.Style().Bold;
    bar.italic = font.Style().Italic;
    bar.underline = font.Style().Underline;
    bar.strikeOut = font.Style().StrikeOut;
    bar.pitch = font.Pitch();
    bar.color = font.Color();
    return bar;
}

// An extent below 0 is no extent: a button is never narrower than its 4 pixels.
int CaptionTextWidth(const std::string& caption, const TFont& font) {
    // A negative measure is taken as 0.
    return std::max(0, ThePlatform().bar->MeasureCaption(caption, BarFontOf(font)).width);
}

int CaptionTextHeight(const std::string& caption, const TFont& font) {
    return std::max(0, ThePlatform().bar->MeasureCaption(caption, BarFontOf(font)).height);
}

void FitButtonSizeToCaption(const std::string& caption, const TFont& font, int pixelsPerInch) {
    // The 4 pixels are 2 on each side, scaled from design pixels to the screen's.
    const int margins = ScaledLength(4, pixelsPerInch);
    // For a caption 40 wide with margins of 4, the width becomes at least 44; a larger current
    // width such as 50 stays.
    ButtonWidth = std::max(ButtonWidth, SaturatedSum(CaptionTextWidth(caption, font), margins));
    ButtonHeight = std::max(ButtonHeight, SaturatedSum(CaptionTextHeight(caption, font), margins));
}

}  // namespace keystrip
