/*
 * Builds format-32 client messages, sends them to the root window or to one client, and checks for
 * and waits on _NET_WM_PING answers. Sending goes over the session's raw connection. PingClient
 * reads the answer on the separate root listener instead, and subscribes that connection to the
 * root's structure events only for the length of the wait.
 */
#include "platform/x11/session/client_messages.h"

#include "platform/x11/session/termination.h"
#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {
namespace {

bool IsPingAnswer(X11Session& session, const XEvent& event, long id, Window client) {
    // A message matches only when it carries the ping atom, this ping's id in the second word and
    // the pinged client in the third, the same layout PingClient sent.
    return event.type == ClientMessage && event.xclient.format == 32 &&
           static_cast<Atom>(event.xclient.data.l[0]) == session.AtomOf("_NET_WM_PING") &&
           event.xclient.data.l[1] == id && static_cast<Window>(event.xclient.data.l[2]) == client;
}

}  // namespace

XEvent ClientMessageEvent(Window window, Atom messageType, std::initializer_list<long> words) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    int i = 0;
    for (long word : words) {
        // The data area holds five longs, so further words are dropped; fewer leave the remaining
        // words zero from the value-initialized event.
        if (i == 5) break;
        event.xclient.data.l[i++] = word;
    }
    return event;
}

void SendRootMessage(X11Session& session, Window window, Atom messageType, long d0, long d1, long d2, long d3,
                     long d4) {
    XEvent event = ClientMessageEvent(window, messageType, {d0, d1, d2, d3, d4});
    Display* display = session.RawConnection();
    // These masks let a window manager that redirects the root's substructure receive the request.
    XSendEvent(display, session.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

bool SendProtocolMessage(X11Session& session, Window client, const char* protocol, long second, long third) {
    Display* display = session.RawConnection();
    if (!display) return false;
    XEvent message = ClientMessageEvent(client, session.AtomOf("WM_PROTOCOLS"),
                                        {static_cast<long>(session.AtomOf(protocol)), second, third});
    // A failure that the trap notes, as for a client that is gone, turns into a false result.
    ErrorTrap trap(display);
    XSendEvent(display, client, False, NoEventMask, &message);
    return !trap.Failed();
}

bool AnswersPing(X11Session& session, Window client) {
    Display* display = session.RawConnection();
    if (!display || client == None) return false;
    Atom* protocols = nullptr;
    int count = 0;
    bool answers = false;
    ErrorTrap trap(display);
    if (XGetWMProtocols(display, client, &protocols, &count) && protocols) {
        const Atom ping = session.AtomOf("_NET_WM_PING");
        // Any entry equal to the ping atom is enough.
        for (int i = 0; i < count; ++i) answers = answers || protocols[i] == ping;
        XFree(protocols);
    }
    return answers;
}

bool PingClient(X11Session& session, Window client, std::chrono::milliseconds timeout) {
    Display* display = session.RawConnection();
    Display* listener = session.RootListener();
    if (!display || !listener || client == None) return false;
    // The ping's timestamp tells its answer from the answers to other bars' pings
    // of the same client: an id no other client allocates (the server hands out
    // distinct ranges), above the times a window manager's pings carry.
    const long id = static_cast<long>(0x40000000 | XAllocID(display));
    const Window root = DefaultRootWindow(listener);
    // Clients send their answers to the root window, so the listener watches its substructure
    // during the wait and is reset to no events once the wait ends.
    XSelectInput(listener, root, SubstructureNotifyMask | StructureNotifyMask);
    XSync(listener, True);  // listening from now on; what came before is dropped
    // A client that is gone reads nothing more.
    bool answered = !SendProtocolMessage(session, client, "_NET_WM_PING", id, static_cast<long>(client));
    // Drains everything queued on the listener and discards each event that is not this ping's
    // answer.
    const auto answerCame = [&] {
        while (XPending(listener)) {
            XEvent event;
            XNextEvent(listener, &event);
            if (IsPingAnswer(session, event, id, client)) return true;
        }
        return false;
    };
    // The step's interval is the whole timeout, so the wait naps until the listener's connection
    // has something to read rather than polling.
    if (!answered) answered = WaitUntil(answerCame, timeout, WaitStep{timeout, ConnectionNumber(listener)});
    XSelectInput(listener, root, NoEventMask);
    XFlush(listener);
    return answered;
}

}  // namespace keystrip::x11
