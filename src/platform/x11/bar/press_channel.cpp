/*
 * Both sides of the press request. PressRunningBar creates an unmapped input-only window, stores
 * the button's name on it as a STRING property, and sends the bar a client message naming that
 * window and property. It then polls until the answering client message arrives, the bar's window
 * is destroyed or timeouts::kClickFinish runs out. AnswerPressRequest, on the bar, reads the
 * property, calls press and sends the result back to the asking window; the two sides agree only
 * through the atom names.
 */
#include "platform/x11/bar/press_channel.h"

#include <X11/Xatom.h>

#include <chrono>

#include "platform/x11/session/client_messages.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/timeouts.h"
#include "platform/x11/session/window_properties.h"
#include "platform/x11/windows/x11_windows.h"

namespace keystrip::x11 {
namespace {

// The request (to the bar's window: the asking window, the property holding the
// button's name) and the answer (to the asking window: a PressAnswer).
constexpr char kPressRequest[] = "_KEYSTRIP_PRESS";
constexpr char kPressAnswer[] = "_KEYSTRIP_PRESS_ANSWER";
constexpr char kPressedButton[] = "_KEYSTRIP_PRESS_BUTTON";

// The first listed window that has the bar's class and exactly this UTF-8 title is taken.
Window FindBar(X11Session& session, const EncodedText& title) {
    const std::string utf8 = Utf8Of(title);
    for (const ListedWindow& entry : ListTopLevelWindows(session, true))
        if (entry.exists && entry.windowClass == kMainFormClassName && entry.utf8Title == utf8)
            return entry.window;
    return None;
}

void SendMessage(Display* display, Window to, Atom type, long d0, long d1) {
    // With an empty event mask, X delivers the sent event to the client that created the
    // destination window.
    XEvent event = ClientMessageEvent(to, type, {d0, d1});
    XSendEvent(display, to, False, NoEventMask, &event);
}

}  // namespace

PressOutcome PressRunningBar(X11Session& session, const EncodedText& title, const std::string& button) {
    Display* display = session.Connection();
    if (!display) return PressOutcome::NoBar;
    const Window bar = FindBar(session, title);
    if (bar == None) return PressOutcome::NoBar;
    // The window is 1 by 1, off screen and never mapped; it only carries the property and receives
    // the answer.
    const Window asking =
        XCreateWindow(display, session.Root(), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    const Atom property = session.AtomOf(kPressedButton);
    XChangeProperty(display, asking, property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(button.data()), static_cast<int>(button.size()));
    {
        // The bar's window may have gone since it was listed. Its destruction
        // from now on ends the wait below.
        ErrorTrap trap(display);
        // Selecting StructureNotify before sending means a DestroyNotify that comes between the
        // send and the wait is not missed.
        XSelectInput(display, bar, StructureNotifyMask);
        SendMessage(display, bar, session.AtomOf(kPressRequest), static_cast<long>(asking),
                    static_cast<long>(property));
        // An error here means the bar's window had gone; the asking window is destroyed and NoBar
        // is returned.
        if (trap.Failed()) {
            XDestroyWindow(display, asking);
            XFlush(display);
            return PressOutcome::NoBar;
        }
    }
    const Atom answerType = session.AtomOf(kPressAnswer);
    PressOutcome outcome = PressOutcome::NoAnswer;
    bool ended = false;
    WaitUntil(
        [&] {
            XEvent event;
            // Drains every queued client message on the asking window and skips those of other
            // types. Any answer value but Pressed counts as NoSuchButton.
            while (XCheckTypedWindowEvent(display, asking, ClientMessage, &event)) {
                if (event.xclient.message_type != answerType) continue;
                outcome = event.xclient.data.l[0] == static_cast<long>(PressAnswer::Pressed)
                              ? PressOutcome::Pressed
                              : PressOutcome::NoSuchButton;
                ended = true;
            }
            // The bar's destruction is checked only when no answer came, so an answer that arrived
            // first keeps its outcome.
            if (!ended && XCheckTypedWindowEvent(display, bar, DestroyNotify, &event)) ended = true;
            return ended;
        },
        timeouts::kClickFinish, WaitStep{std::chrono::milliseconds(10), ConnectionNumber(display)});
    // The asking window is destroyed on every path after the send, answered or not; XFlush pushes
    // that request out, since none follows.
    XDestroyWindow(display, asking);
    XFlush(display);
    return outcome;
}

bool AnswerPressRequest(X11Session& session, Window bar, const XEvent& event,
                        const std::function<PressAnswer(const std::string&)>& press) {
    // Only a 32-bit client message of the request type addressed to the bar's window is taken; any
    // other event returns false for other handlers.
    if (event.type != ClientMessage || event.xclient.window != bar || event.xclient.format != 32 ||
        event.xclient.message_type != session.AtomOf(kPressRequest))
        return false;
    // l[0] is the asking window and l[1] the property, in the order PressRunningBar packs them.
    const Window asking = static_cast<Window>(event.xclient.data.l[0]);
    const Atom property = static_cast<Atom>(event.xclient.data.l[1]);
    std::string button;
    bool gone = false;
    {
        // The asking start may have exited by now; an error while reading its property sets gone.
        ErrorTrap trap(session.RawConnection());
        button = TextProperty(session.RawConnection(), asking, property, XA_STRING);
        gone = trap.Failed();
    }
    // A start that has gone waits for nothing: its button is not pressed.
    if (gone) return true;
    // press runs here, synchronously and before the answer is sent, so the asking side's wait
    // spans the whole click.
    const PressAnswer answer = press(button);
    Display* display = session.Connection();
    // The asking window may be gone by now, for instance after its wait timed out; an error from
    // the send is trapped and ignored.
    ErrorTrap trap(display);
    SendMessage(display, asking, session.AtomOf(kPressAnswer), static_cast<long>(answer), 0);
    trap.Failed();
    return true;
}

}  // namespace keystrip::x11
