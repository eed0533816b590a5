// Top-level windows through the EWMH hints of the window manager.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/x11/session/x11_session.h"
#include "platform/x11/windows/title_cache.h"
#include "platform/x11/windows/window_titles.h"

namespace keystrip::x11 {

// The top-level client windows, front to back: _NET_CLIENT_LIST_STACKING read
// from the top of the stack down, or the root's children without a window
// manager; with their titles, and classes when asked for, all read with a few
// round trips, however many windows there are.
std::vector<ListedWindow> ListTopLevelWindows(X11Session& session, bool withClass);
// The title (_NET_WM_NAME, else WM_NAME) in code page 1252.
std::string WindowTitle(X11Session& session, Window window);

class X11Windows final : public WindowService {
public:
    X11Windows(X11Session& session, ReadWatch& titleEvents)
        : session_(session), titles_(session, titleEvents) {}

    // Reads every listed window's title before the first visit. While the visits
    // run, IsWindow, TitleLength and Title answer for the listed windows from that
    // one reading: the lookup costs the same few round trips behind 200 windows
    // as behind one.
    void EnumerateTopLevelWindows(const std::function<bool(WindowHandle)>& visit) override;
    bool IsWindow(WindowHandle window) override;
    // Outside an enumeration, Title right after TitleLength of the same window
    // gives the title read for the length.
    int TitleLength(WindowHandle window) override;
    std::string Title(WindowHandle window, int maxLength) override;
    // Asks the window manager to activate it (as a pager, so that it obeys) or,
    // without one, raises and focuses it; returns once it has the focus (bounded).
    void Activate(WindowHandle window) override;
    // Both compare the title in UTF-8 with the window's own, so that titles that
    // code page 1252 would turn alike ("??????") stay apart.
    bool ActivateRunningInstance(const std::string& windowClass, const EncodedText& title) override;
    WindowHandle FindWindow(const std::string& windowClass, const EncodedText& title) override;
    // Sends WM_DELETE_WINDOW and waits, a few seconds at most, until the window is gone.
    void RequestClose(WindowHandle window) override;
    // Code page 1252 has no lead bytes.
    std::vector<LeadByteRange> LeadByteRanges() override { return {}; }

private:
    X11Session& session_;
    TitleCache titles_;
    Window FindByClassAndTitle(const std::string& windowClass, const EncodedText& title, bool anyTitle);
    const ListedWindow* Listed(WindowHandle window) const;

    std::unordered_map<Window, ListedWindow> listed_;  // during an enumeration
    ListedWindow lastTitle_;                           // read by TitleLength
};

}  // namespace keystrip::x11
