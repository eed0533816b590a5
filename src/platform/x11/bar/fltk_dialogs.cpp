/*
 * Shows a modal FLTK message box with an OK button, plus a red X icon for errors, sized to fit its
 * text. Caption and text are converted from CP1252 to UTF-8; with no FLTK display the message goes
 * to stderr instead. ShowBox runs the event loop until OK hides the window.
 */
#include "platform/x11/bar/fltk_dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/x11/bar/fltk_display.h"
#include "text/cp1252.h"

namespace keystrip::x11 {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

// title_ keeps the caption alive, because label() stores only the pointer it is given.
class MessageWindow : public Fl_Window {
public:
    MessageWindow(int w, int h, const std::string& caption, std::string copyText)
        : Fl_Window(w, h), title_(caption), copyText_(std::move(copyText)) {
        label(title_.c_str());
    }

    int handle(int event) override {
        if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && (Fl::event_state() & FL_CTRL) &&
            (Fl::event_key() == 'c' || Fl::event_key() == FL_Insert)) {
            // The last argument 1 sends the text to the clipboard rather than to the primary
            // selection.
            Fl::copy(copyText_.c_str(), static_cast<int>(copyText_.size()), 1);
            return 1;
        }
        return Fl_Window::handle(event);
    }

private:
    std::string title_;
    std::string copyText_;
};

void CloseOnOk(Fl_Widget* widget, void*) { widget->window()->hide(); }

void ShowBox(X11Session& session, const std::string& caption, const std::string& text, bool errorIcon) {
    if (!UseFltk(session)) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    const std::string utf8Caption = cp1252::ToUtf8(caption);
    const std::string utf8Text = cp1252::ToUtf8(text);
    const std::string rule = "---------------------------\n";
    // The copied text is the caption, the message and "OK", each framed by dashed rules.
    const std::string copyText = rule + utf8Caption + "\n" + rule + utf8Text + "\n" + rule + "OK\n" + rule;

    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    int textWidth = 0, textHeight = 0;
    // A width of 0 measures the text without wrapping. This uses the font set just above.
    fl_measure(utf8Text.c_str(), textWidth, textHeight, 0);
    const int iconSpace = errorIcon ? kIconSize + kMargin : 0;
    const int contentHeight = std::max(textHeight, errorIcon ? kIconSize : 0);
    // The width is the margins, the icon and the text, but at least the button and its margins.
    // For 100‑pixel text with no icon, max(124, 104) gives 124, which the window then widens to
    // 200.
    const int width = std::max(kMargin * 2 + iconSpace + textWidth, kButtonWidth + 2 * kMargin);
    // There are three margins: above the content, between the content and the button, and below
    // the button. For 40‑pixel text that gives 36 + 40 + 26 = 102.
    const int height = kMargin * 3 + contentHeight + kButtonHeight;

    MessageWindow window(std::max(width, 200), height, utf8Caption, copyText);
    window.xclass("KeystripMessage");
    if (errorIcon) {
        auto* icon = new Fl_Box(FL_OVAL_BOX, kMargin, kMargin, kIconSize, kIconSize, "X");
        icon->color(FL_RED);
        icon->labelcolor(FL_WHITE);
        icon->labelfont(FL_HELVETICA_BOLD);
        icon->labelsize(18);
    }
    auto* message = new Fl_Box(kMargin + iconSpace, kMargin, textWidth, contentHeight);
    std::string label;  // "@" starts a symbol in FLTK labels
    // Each "@" is doubled so that FLTK shows it literally.
    for (char c : utf8Text) label += c == '@' ? std::string("@@") : std::string(1, c);
    message->copy_label(label.c_str());
    message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    auto* ok = new Fl_Return_Button((window.w() - kButtonWidth) / 2, height - kMargin - kButtonHeight,
                                    kButtonWidth, kButtonHeight, "OK");
    ok->callback(CloseOnOk);
    window.end();
    window.set_modal();
    // Places the window so that the OK button lies under the pointer.
    window.hotspot(ok);
    window.show();
    while (window.shown()) Fl::wait();
}

}  // namespace

void FltkDialogs::ShowMessageBox(const std::string& caption, const std::string& text) {
    ShowBox(session_, caption, text, false);
}

void FltkDialogs::ShowException(const std::string& caption, const std::string& text) {
    ShowBox(session_, caption, text, true);
}

}  // namespace keystrip::x11
