// The FLTK widgets of the bar: the form's window and its flat buttons. They
// report what the user does to the bar service, which reports it to the core.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

#include <string>

#include "platform/x11/bar/bar_fonts.h"

namespace keystrip::x11 {

// What the form's widgets report to the bar that made them.
class FormEvents {
public:
    virtual void FormResized() = 0;
    // The window system moved or sized the form.
    virtual void FormMoved() = 0;
    virtual void FormCloseRequested() = 0;
    virtual void ButtonClicked(int tag) = 0;

protected:
    ~FormEvents() = default;
};

// The form: children stay where the core puts them when the window is resized.
class FormWindow : public Fl_Double_Window {
public:
    FormWindow(FormEvents& bar, int x, int y, int w, int h);
    void resize(int X, int Y, int W, int H) override;

private:
    static void CloseRequested(Fl_Widget*, void* data);

    FormEvents& bar_;
};

// A flat push button: no border until the pointer is over it, sunken while pressed.
class FlatButton : public Fl_Button {
public:
    // Caption and hint in UTF-8.
    FlatButton(FormEvents& bar, int tag, const std::string& caption, const FltkFont& font,
               const std::string& hint);
    int handle(int event) override;
    void draw() override;
    // Hidden, and deaf to clicks, until it is deleted. Unlike hide(), this sends
    // no events, which would make FLTK look through every other button.
    void Retire();

private:
    static void Clicked(Fl_Widget*, void* data);

    FormEvents& bar_;
    int tag_;
    bool retired_ = false;
    std::string caption_;
    std::string hint_;
    FltkFont font_;
    bool hot_ = false;
};

}  // namespace keystrip::x11
