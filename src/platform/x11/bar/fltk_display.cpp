#include "platform/x11/bar/fltk_display.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xresource.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace keystrip::x11 {
namespace {

constexpr int kDefaultPixelsPerInch = 96;

// FLTK 1.3 reads its options from preference files the first time one is asked
// for or set, and writes those files back then: it creates ~/.fltk/fltk.org and,
// run as root, changes the modes under /etc/fltk and rewrites its file there.
// The bar writes no file but its configuration, so it settles the options
// before FLTK would read them. FLTK has no call for that; an explicit
// instantiation may name a private member, and this one hands out FLTK's flag
// that says the options were read.
unsigned char* FltkOptionsReadFlag();

template <unsigned char* Flag>
struct OptionsReadFlag {
    friend unsigned char* FltkOptionsReadFlag() { return Flag; }
};
template struct OptionsReadFlag<&Fl::options_read_>;

// The value of Xft.dpi in the server's resource database; 0 when it has none.
int DesktopPixelsPerInch(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    int dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        // Anything but a positive number (nan among them) is no value.
        const double read = std::atof(value.addr);
        if (read > 0) dpi = static_cast<int>(std::lround(std::min(read, static_cast<double>(INT_MAX))));
    }
    XrmDestroyDatabase(database);
    return dpi;
}

}  // namespace

void SettleFltkOptions() {
    unsigned char* read = FltkOptionsReadFlag();
    if (*read) return;
    *read = 1;
    // FLTK's own defaults, as it would have them without preference files.
    Fl::option(Fl::OPTION_ARROW_FOCUS, false);
    Fl::option(Fl::OPTION_VISIBLE_FOCUS, true);
    Fl::option(Fl::OPTION_DND_TEXT, true);
    Fl::option(Fl::OPTION_SHOW_TOOLTIPS, true);
    Fl::option(Fl::OPTION_FNFC_USES_GTK, true);
}

bool UseFltk(X11Session& session) {
    static bool ready = false;
    if (ready) return true;
    SettleFltkOptions();
    Display* display = session.Connection();
    if (!display) return false;
    fl_open_display(display);
    Fl::visual(FL_RGB);
    ready = true;
    return true;
}

PixelSize ScreenSizeInPixels(X11Session& session) {
    Display* display = session.Connection();
    if (!display) return {};
    return {DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
}

std::vector<PixelRect> ScreenRectsInPixels(X11Session& session) {
    std::vector<PixelRect> screens;
    if (!UseFltk(session)) return screens;
    for (int n = 0; n < Fl::screen_count(); ++n) {
        int x = 0, y = 0, w = 0, h = 0;
        Fl::screen_xywh(x, y, w, h, n);
        screens.push_back({x, y, x + w, y + h});
    }
    return screens;
}

int DesktopScalePixelsPerInch(X11Session& session) {
    Display* display = session.Connection();
    if (!display) return kDesignPixelsPerInch;
    const int dpi = DesktopPixelsPerInch(display);
    return dpi > 0 ? dpi : kDesignPixelsPerInch;
}

int ScreenPixelsPerInch(X11Session& session) {
    Display* display = session.Connection();
    if (!display) return kDefaultPixelsPerInch;
    if (const int dpi = DesktopPixelsPerInch(display); dpi > 0) return dpi;
    const int screen = DefaultScreen(display);
    const int millimetres = DisplayWidthMM(display, screen);
    if (millimetres <= 0) return kDefaultPixelsPerInch;
    return static_cast<int>(std::lround(DisplayWidth(display, screen) * 25.4 / millimetres));
}

}  // namespace keystrip::x11
