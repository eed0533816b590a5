#include "platform/wayland/bar/caption_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/x11/bar/caption_style.h"
#include "text/cp1252.h"

namespace keystrip::wayland {
namespace {

// A caption's font is drawn in pixels from 1 up to this: cairo's image
// surfaces, and so its glyph images, hold at most 32767 pixels a side.
constexpr double kLargestPixelSize = 16384;
// The face of hints and the menu: the toolkit's normal size, 14 pixels at 96 per inch.
constexpr double kLabelPixels = 14;

void SetColor(cairo_t* cr, x11::RgbColor color) {
    cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

}  // namespace

CaptionPainter::CaptionPainter() {
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    // Advances in whole logical pixels, as the X11 bar's faces have them, so that
    // captions measure alike on both bars. Layouts are made and measured here at
    // 96 pixels per inch and drawn as made, whatever the output's scale: a caption
    // measured once fits its button at every scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 96);
}

CaptionPainter::~CaptionPainter() {
    for (auto& [key, description] : descriptions_) pango_font_description_free(description);
    if (context_) g_object_unref(context_);
    if (fontMap_) g_object_unref(fontMap_);
}

const PangoFontDescription* CaptionPainter::Description(const BarFont& font, int pixelsPerInch) {
    const std::string family = cp1252::ToUtf8(font.name);
    const double pixels = std::clamp(
        std::round(std::fabs(static_cast<double>(font.size)) * pixelsPerInch / 72.0), 1.0, kLargestPixelSize);
    const std::string key =
        family + '\n' + std::to_string(pixels) + (font.bold ? "B" : "") + (font.italic ? "I" : "");
    auto found = descriptions_.find(key);
    if (found != descriptions_.end()) return found->second;
    PangoFontDescription* description = pango_font_description_new();
    // A face fontconfig lacks is drawn in the default sans face, as on X11.
    pango_font_description_set_family(description,
                                      x11::FontconfigHasFamily(family) ? family.c_str() : "sans");
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
    return descriptions_.emplace(key, description).first->second;
}

PangoLayout* CaptionPainter::Layout(const std::string& text, const BarFont& font, int pixelsPerInch) {
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_font_description(layout, Description(font, pixelsPerInch));
    // The caption is the literal text: no markup, one line as written.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    if (font.underline || font.strikeOut) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.underline)
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.strikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    return layout;
}

PixelSize CaptionPainter::Measure(const std::string& caption, const BarFont& font, int pixelsPerInch) {
    PangoLayout* layout = Layout(caption, font, pixelsPerInch);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {logical.width, logical.height};
}

void CaptionPainter::Draw(cairo_t* cr, const PixelRect& box, const std::string& caption, const BarFont& font,
                          int pixelsPerInch, int offset) {
    PangoLayout* layout = Layout(caption, font, pixelsPerInch);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, width, height);
    cairo_clip(cr);
    SetColor(cr, x11::CaptionColor(font.color));
    cairo_move_to(cr, box.left + (width - logical.width) / 2 + offset - logical.x,
                  box.top + (height - logical.height) / 2 + offset - logical.y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

PangoLayout* CaptionPainter::LabelLayout(const std::string& text, int pixelsPerInch) {
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, "sans");
    pango_font_description_set_absolute_size(description, kLabelPixels * pixelsPerInch / 96.0 * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

PixelSize CaptionPainter::MeasureLabel(const std::string& text, int pixelsPerInch) {
    PangoLayout* layout = LabelLayout(text, pixelsPerInch);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {logical.width, logical.height};
}

void CaptionPainter::DrawLabel(cairo_t* cr, int x, int y, const std::string& text, int pixelsPerInch) {
    PangoLayout* layout = LabelLayout(text, pixelsPerInch);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

}  // namespace keystrip::wayland
