// The titles of top-level windows: _NET_WM_NAME, else WM_NAME, which is asked
// for only where the first is missing or empty.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/x11/session/window_properties.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {

// A top-level window as listed, with what was read about it then.
struct ListedWindow {
    Window window = None;
    bool exists = false;
    std::string title;        // code page 1252
    std::string utf8Title;    // as the window holds it
    std::string windowClass;  // when asked for
};

PropertyRequest NetName(X11Session& session, Window window);
PropertyRequest WmName(Window window);
// True when _NET_WM_NAME as read holds a title: WM_NAME is not needed.
bool HasText(X11Session& session, const FetchedProperty& netName);
// The title in UTF-8 from _NET_WM_NAME, else WM_NAME.
std::string Utf8TitleFrom(X11Session& session, const FetchedProperty& netName, const FetchedProperty& wmName);
// The title in code page 1252 from _NET_WM_NAME, else WM_NAME.
std::string TitleFrom(X11Session& session, const FetchedProperty& netName, const FetchedProperty& wmName);
// The windows with their titles: from their _NET_WM_NAME as read (netNames, one
// each) and, in one more round trip on the connection given, WM_NAME where that
// holds none. A window gone meanwhile is listed as not existing, without a title.
std::vector<ListedWindow> TitledWindows(X11Session& session, Display* display,
                                        const std::vector<Window>& windows,
                                        const std::vector<FetchedProperty>& netNames);

}  // namespace keystrip::x11
