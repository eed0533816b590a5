// Captions, hints and the menu's text measured and drawn with pango on cairo,
// in the faces fontconfig finds for them, as the X11 bar draws them.
//
// Lengths are the bar's logical pixels (surface coordinates): a drawing on a
// surface of scale 2 goes through a cairo context scaled by 2, so the text is
// drawn at the output's own resolution and measures the same at every scale.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <string>

#include "platform/platform.h"

namespace keystrip::wayland {

class CaptionPainter {
public:
    CaptionPainter();
    ~CaptionPainter();
    CaptionPainter(const CaptionPainter&) = delete;
    CaptionPainter& operator=(const CaptionPainter&) = delete;

    // The extent of a UTF-8 caption in the font at that resolution, as Draw draws it.
    PixelSize Measure(const std::string& caption, const BarFont& font, int pixelsPerInch);
    // Draws the caption centred in the box, moved right and down by offset.
    void Draw(cairo_t* cr, const PixelRect& box, const std::string& caption, const BarFont& font,
              int pixelsPerInch, int offset);

    // The extent of text in the bar's own small face (hints, the menu), and drawing it at x, y.
    PixelSize MeasureLabel(const std::string& text, int pixelsPerInch);
    void DrawLabel(cairo_t* cr, int x, int y, const std::string& text, int pixelsPerInch);

private:
    PangoLayout* Layout(const std::string& text, const BarFont& font, int pixelsPerInch);
    PangoLayout* LabelLayout(const std::string& text, int pixelsPerInch);
    const PangoFontDescription* Description(const BarFont& font, int pixelsPerInch);

    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::map<std::string, PangoFontDescription*> descriptions_;
};

}  // namespace keystrip::wayland
