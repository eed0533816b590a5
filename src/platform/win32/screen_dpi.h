// The pixels per inch of the screens a window lies on. The program declares
// itself aware of each screen's value (its manifest), so Windows draws nothing
// of it stretched: fonts and sizes are made for the screen's value instead. The
// calls that give it per screen are looked up at run time, so the program still
// starts on a Windows without them.
#pragma once

#include "platform/win32/windows_api.h"

namespace keystrip::win32 {

// The screen's of the window: the window's own value (Windows 10), else its
// monitor's (8.1), else the system's.
int WindowPixelsPerInch(HWND window);

// A system metric at those pixels per inch where Windows can say (Windows 10),
// else at the system's.
int SystemMetricAt(int index, int pixelsPerInch);

// Asks Windows to draw the window's frame and caption for its screen's pixels
// per inch, from WM_NCCREATE: Windows 10 1607, which knows only the first
// version of per-monitor awareness, does so only when asked; later versions
// always do, and older ones cannot.
void ScaleFrameWithScreen(HWND window);

}  // namespace keystrip::win32
