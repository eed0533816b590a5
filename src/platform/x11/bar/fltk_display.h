// The display the bar is shown on: FLTK on the session's X connection, and the
// screen's size and resolution.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

// Gives FLTK its options without the preference files it would read and write
// back; once, before anything of FLTK asks for one.
void SettleFltkOptions();

// Hands the X connection to FLTK once, its options settled; false when there is
// no display.
bool UseFltk(X11Session& session);

// The screen's size in pixels; 0 by 0 without a display.
PixelSize ScreenSizeInPixels(X11Session& session);

// The rectangle of every screen (monitor) FLTK knows; none without a display.
std::vector<PixelRect> ScreenRectsInPixels(X11Session& session);

// The screen's logical pixels per inch: the desktop's (Xft.dpi) when it sets
// one, else the screen's own; 96 without a display.
int ScreenPixelsPerInch(X11Session& session);

// The pixels per inch the desktop scales to: its Xft.dpi, else 96, with or
// without a display.
int DesktopScalePixelsPerInch(X11Session& session);

}  // namespace keystrip::x11
