/*
 * Provides the bar's FLTK window and flat caption buttons, which hand moves, resizes, close
 * requests and clicks on to the bar's FormEvents. On a resize, the window keeps its children's
 * bounds rather than letting FLTK rescale them. Each button draws its own face, hover frame and
 * caption. A retired button is hidden and ignores clicks.
 */
#include "platform/x11/bar/bar_widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <vector>

namespace keystrip::x11 {

FormWindow::FormWindow(FormEvents& bar, int x, int y, int w, int h)
    : Fl_Double_Window(x, y, w, h), bar_(bar) {
    callback(CloseRequested, this);
}

void FormWindow::resize(int X, int Y, int W, int H) {
    const bool sized = W != w() || H != h();
    // FLTK's group resize would stretch the children with the window, so their bounds are saved
    // first and restored afterwards to keep them where they were.
    std::vector<int> bounds;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        bounds.insert(bounds.end(), {c->x(), c->y(), c->w(), c->h()});
    }
    Fl_Double_Window::resize(X, Y, W, H);
    for (int i = 0; i < children(); ++i) {
        child(i)->resize(bounds[4 * i], bounds[4 * i + 1], bounds[4 * i + 2], bounds[4 * i + 3]);
    }
    bar_.FormMoved();
    if (sized) bar_.FormResized();
}

void FormWindow::CloseRequested(Fl_Widget*, void* data) {
    // Escape closes FLTK windows by default; the bar closes only as windows do.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<FormWindow*>(data)->bar_.FormCloseRequested();
}

FlatButton::FlatButton(FormEvents& bar, int tag, const std::string& caption, const FltkFont& font,
                       const std::string& hint)
    : Fl_Button(0, 0, 0, 0), bar_(bar), tag_(tag), caption_(caption), hint_(hint), font_(font) {
    box(FL_FLAT_BOX);
    down_box(FL_FLAT_BOX);
    visible_focus(0);
    if (!hint_.empty()) tooltip(hint_.c_str());
    callback(Clicked, this);
}

int FlatButton::handle(int event) {
    if (event == FL_ENTER || event == FL_LEAVE) {
        hot_ = event == FL_ENTER;
        redraw();
    }
    return Fl_Button::handle(event);
}

void FlatButton::draw() {
    draw_box(FL_FLAT_BOX, color());
    int offset = 0;
    // A pressed button draws sunken and shifts its caption one pixel down and right; a hovered one
    // draws raised.
    if (value()) {
        fl_draw_box(FL_THIN_DOWN_FRAME, x(), y(), w(), h(), color());
        offset = 1;
    } else if (hot_) {
        fl_draw_box(FL_THIN_UP_FRAME, x(), y(), w(), h(), color());
    }
    fl_push_clip(x(), y(), w(), h());
    fl_font(font_.face, font_.size);
    fl_color(font_.color);
    const int textWidth = static_cast<int>(TextWidth(caption_));
    const int tx = x() + (w() - textWidth) / 2 + offset;
    // Centres the line height in the button: with h 20, height 14 and descent 3, the baseline is y
    // + 3 + 14 - 3 = y + 14.
    const int baseline = y() + (h() - fl_height()) / 2 + fl_height() - fl_descent() + offset;
    fl_draw(caption_.c_str(), tx, baseline);
    if (font_.underline) fl_line(tx, baseline + 1, tx + textWidth, baseline + 1);
    if (font_.strikeOut) {
        const int middle = baseline - (fl_height() - fl_descent()) / 3;
        fl_line(tx, middle, tx + textWidth, middle);
    }
    fl_pop_clip();
}

void FlatButton::Retire() {
    retired_ = true;
    clear_visible();
}

void FlatButton::Clicked(Fl_Widget*, void* data) {
    auto* button = static_cast<FlatButton*>(data);
    // A retired button still gets FLTK's callback but reports nothing to the bar.
    if (!button->retired_) button->bar_.ButtonClicked(button->tag_);
}

}  // namespace keystrip::x11
