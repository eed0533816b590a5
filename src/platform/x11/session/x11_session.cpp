#include "platform/x11/session/x11_session.h"

// The requests of FetchProperties go out together through Xlib's interface for
// extensions, which lets replies be taken as they arrive.
#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace keystrip::x11 {
namespace {

Display* display = nullptr;
bool opened = false;
std::function<void()> heldKeyEventSender;
int trapDepth = 0;
// The serial of the latest error that arrived while a trap was set; 0, which no
// request has, before any.
unsigned long lastTrappedError = 0;

int TakeError(Display* connection, XErrorEvent* error) {
    if (trapDepth > 0) {
        if (error->serial > lastTrappedError) lastTrappedError = error->serial;
        return 0;
    }
    ReportError(connection, *error);
    return 0;
}

}  // namespace

Display* TheDisplay() {
    if (!opened) {
        opened = true;
        display = XOpenDisplay(nullptr);
        if (display) XSetErrorHandler(TakeError);
    }
    return display;
}

namespace {

// The name of a request, as X's error database has it: "X_GetWindowAttributes",
// "XkbSetMap". An extension's requests go by its name and the minor code; the
// extensions this process uses are known to Xlib without asking the server, which
// an error handler must not do.
std::string RequestName(Display* connection, const XErrorEvent& error) {
    std::string database = "XRequest";
    std::string code = std::to_string(error.request_code);
    for (_XExtension* extension = connection->ext_procs; extension; extension = extension->next) {
        if (extension->name && extension->codes.major_opcode == error.request_code) {
            database = extension->name;
            code = std::to_string(error.minor_code);
        }
    }
    const std::string fallback = database + " " + code;
    char name[80] = "";
    XGetErrorDatabaseText(connection, database.c_str(), code.c_str(), fallback.c_str(), name, sizeof name);
    return name;
}

}  // namespace

void ReportError(Display* connection, const XErrorEvent& error) {
    char text[160] = "";
    XGetErrorText(connection, error.error_code, text, sizeof text);
    std::fprintf(stderr, "keystrip: the X server refused a request (%s): %s\n",
                 RequestName(connection, error).c_str(), text);
}

void CloseDisplay() {
    if (display) XCloseDisplay(display);
    display = nullptr;
}

void SendHeldKeyEvents() {
    if (heldKeyEventSender) heldKeyEventSender();
}

void SetHeldKeyEventSender(std::function<void()> sender) { heldKeyEventSender = std::move(sender); }

Atom AtomOf(const char* name) {
    // Never destroyed: the bar gives its keys back from destructors that run at
    // exit, in any order with function statics.
    static auto& atoms = *new std::map<std::string, Atom>;
    auto found = atoms.find(name);
    if (found != atoms.end()) return found->second;
    Atom atom = XInternAtom(TheDisplay(), name, False);
    atoms.emplace(name, atom);
    return atom;
}

namespace {
int serverGrabs = 0;
}  // namespace

ServerGrab::ServerGrab(Display* display) : display_(display) {
    if (serverGrabs++ == 0) XGrabServer(display_);
}

ServerGrab::~ServerGrab() {
    if (--serverGrabs > 0) return;
    XUngrabServer(display_);
    XFlush(display_);
}

Window RootOfScreen() { return DefaultRootWindow(TheDisplay()); }

// Errors come with the serial of their request, so a trap tells its own from
// earlier ones without waiting for the server first.
ErrorTrap::ErrorTrap(Display* display) : display_(display), first_(NextRequest(display)) { ++trapDepth; }

ErrorTrap::~ErrorTrap() {
    // The errors of the requests trapped are taken before the trap goes.
    if (LastKnownRequestProcessed(display_) + 1 < NextRequest(display_)) XSync(display_, False);
    --trapDepth;
}

bool ErrorTrap::Failed() {
    XSync(display_, False);
    return lastTrappedError >= first_;
}

namespace {

// Reads a property of the given type and element size (8 or 32 bits) and hands
// its items to take; a missing property or one of another type gives nothing.
template <typename Take>
void ReadProperty(Window window, Atom property, Atom type, int format, Take take) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ErrorTrap trap;
    if (XGetWindowProperty(TheDisplay(), window, property, 0, 1 << 16, False, type, &actualType,
                           &actualFormat, &count, &remaining, &data) == Success &&
        data) {
        if (actualType == type && actualFormat == format) take(data, count);
        XFree(data);
    }
}

}  // namespace

std::vector<unsigned long> CardinalProperty(Window window, Atom property, Atom type) {
    std::vector<unsigned long> items;
    ReadProperty(window, property, type, 32, [&](unsigned char* data, unsigned long count) {
        auto* values = reinterpret_cast<unsigned long*>(data);
        items.assign(values, values + count);
    });
    return items;
}

std::string TextProperty(Window window, Atom property, Atom type) {
    std::string text;
    ReadProperty(window, property, type, 8, [&](unsigned char* data, unsigned long count) {
        text.assign(reinterpret_cast<char*>(data), count);
    });
    return text;
}

void SendRootMessage(Window window, Atom messageType, long d0, long d1, long d2, long d3, long d4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    event.xclient.data.l[0] = d0;
    event.xclient.data.l[1] = d1;
    event.xclient.data.l[2] = d2;
    event.xclient.data.l[3] = d3;
    event.xclient.data.l[4] = d4;
    XSendEvent(TheDisplay(), RootOfScreen(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(TheDisplay());
}

namespace {

// The requests of one FetchProperties call: consecutive sequence numbers from first.
struct PropertyBatch {
    std::uint64_t first = 0;
    std::vector<FetchedProperty>* results = nullptr;

    FetchedProperty* Of(std::uint64_t sequence) const {
        if (sequence < first || sequence - first >= results->size()) return nullptr;
        return &(*results)[sequence - first];
    }
};

PropertyBatch* activeBatch = nullptr;
XErrorHandler errorsBeforeBatch = nullptr;

Bool TakePropertyReply(Display* display, xReply* reply, char* buffer, int length, XPointer data) {
    const auto& batch = *reinterpret_cast<PropertyBatch*>(data);
    FetchedProperty* result = batch.Of(X_DPY_GET_LAST_REQUEST_READ(display));
    if (!result) return False;
    if (reply->generic.type == X_Error) {
        result->windowExists = false;
        return True;
    }
    xGetPropertyReply header;
    const auto* property = reinterpret_cast<xGetPropertyReply*>(
        _XGetAsyncReply(display, reinterpret_cast<char*>(&header), reply, buffer, length,
                        (SIZEOF(xGetPropertyReply) - SIZEOF(xReply)) >> 2, False));
    result->type = property->propertyType;
    result->format = property->format;
    const std::size_t size = static_cast<std::size_t>(property->nItems) * (property->format / 8);
    const auto padded = static_cast<int>(property->length << 2);
    if (property->propertyType == None || size == 0 || size > static_cast<std::size_t>(padded)) {
        if (padded > 0)
            _XGetAsyncData(display, nullptr, buffer, length, SIZEOF(xGetPropertyReply), 0, padded);
        return True;
    }
    result->bytes.resize(size);
    _XGetAsyncData(display, result->bytes.data(), buffer, length, SIZEOF(xGetPropertyReply),
                   static_cast<int>(size), padded);
    return True;
}

// Errors of the batch's requests (a window that is gone) mark their result; others
// go where they went before.
int TakePropertyError(Display* display, XErrorEvent* error) {
    if (activeBatch) {
        if (FetchedProperty* result = activeBatch->Of(error->serial)) {
            result->windowExists = false;
            return 0;
        }
    }
    return errorsBeforeBatch ? errorsBeforeBatch(display, error) : 0;
}

}  // namespace

std::vector<FetchedProperty> FetchProperties(const std::vector<PropertyRequest>& requests) {
    std::vector<FetchedProperty> results(requests.size());
    Display* display = TheDisplay();
    if (!display || requests.empty()) return results;
    errorsBeforeBatch = XSetErrorHandler(TakePropertyError);
    PropertyBatch batch{X_DPY_GET_REQUEST(display) + 1, &results};
    activeBatch = &batch;
    _XAsyncHandler handler;
    LockDisplay(display);
    handler.next = display->async_handlers;
    handler.handler = TakePropertyReply;
    handler.data = reinterpret_cast<XPointer>(&batch);
    display->async_handlers = &handler;
    for (const PropertyRequest& request : requests) {
        Display* dpy = display;  // the name GetReq expects
        xGetPropertyReq* wire;
        GetReq(GetProperty, wire);
        wire->window = request.window;
        wire->property = request.property;
        wire->type = request.type;
        wire->c_delete = False;
        wire->longOffset = 0;
        wire->longLength = 1 << 16;
    }
    UnlockDisplay(display);
    XSync(display, False);  // the one round trip: every reply before the sync's own
    LockDisplay(display);
    DeqAsyncHandler(display, &handler);
    UnlockDisplay(display);
    activeBatch = nullptr;
    XSetErrorHandler(errorsBeforeBatch);
    return results;
}

std::vector<unsigned long> ItemsOf(const FetchedProperty& property) {
    std::vector<unsigned long> items;
    if (property.format != 32) return items;
    for (std::size_t i = 0; i + 4 <= property.bytes.size(); i += 4) {
        std::uint32_t item = 0;
        std::memcpy(&item, property.bytes.data() + i, 4);
        items.push_back(item);
    }
    return items;
}

bool IsOwnWindow(Window window) {
    Display* display = TheDisplay();
    return display && (window & ~display->resource_mask) == display->resource_base;
}

Window ClientWindowOf(Window window) {
    Display* display = TheDisplay();
    if (!display) return None;
    const Window root = RootOfScreen();
    const Atom wmState = AtomOf("WM_STATE");
    ErrorTrap trap;
    while (window != None && window != PointerRoot && window != root) {
        if (!CardinalProperty(window, wmState, wmState).empty()) return window;
        Window treeRoot = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &treeRoot, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root) return window;
        window = parent;
    }
    return None;
}

bool AnswersPing(Window client) {
    Display* display = TheDisplay();
    if (!display || client == None) return false;
    Atom* protocols = nullptr;
    int count = 0;
    bool answers = false;
    ErrorTrap trap;
    if (XGetWMProtocols(display, client, &protocols, &count) && protocols) {
        const Atom ping = AtomOf("_NET_WM_PING");
        for (int i = 0; i < count; ++i) answers = answers || protocols[i] == ping;
        XFree(protocols);
    }
    return answers;
}

namespace {

// The answers to pings go to the root window, for clients that select
// SubstructureNotify there (GTK) or StructureNotify (Qt). A connection of its own
// listens for them, so that the bar's connection never sees the structure events
// of every window.
Display* PingListener() {
    static Display* listener = nullptr;
    static bool opened = false;
    if (!opened && TheDisplay()) {
        opened = true;
        listener = XOpenDisplay(DisplayString(TheDisplay()));
    }
    return listener;
}

bool IsPingAnswer(const XEvent& event, long id, Window client) {
    return event.type == ClientMessage && event.xclient.format == 32 &&
           static_cast<Atom>(event.xclient.data.l[0]) == AtomOf("_NET_WM_PING") &&
           event.xclient.data.l[1] == id && static_cast<Window>(event.xclient.data.l[2]) == client;
}

}  // namespace

bool SendProtocolMessage(Window client, const char* protocol, long second, long third) {
    Display* display = TheDisplay();
    if (!display) return false;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = client;
    message.xclient.message_type = AtomOf("WM_PROTOCOLS");
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(AtomOf(protocol));
    message.xclient.data.l[1] = second;
    message.xclient.data.l[2] = third;
    ErrorTrap trap;
    XSendEvent(display, client, False, NoEventMask, &message);
    return !trap.Failed();
}

bool PingClient(Window client, std::chrono::milliseconds timeout) {
    Display* display = TheDisplay();
    Display* listener = PingListener();
    if (!display || !listener || client == None) return false;
    // The ping's timestamp tells its answer from the answers to other bars' pings
    // of the same client: an id no other client allocates (the server hands out
    // distinct ranges), above the times a window manager's pings carry.
    const long id = static_cast<long>(0x40000000 | XAllocID(display));
    const Window root = DefaultRootWindow(listener);
    XSelectInput(listener, root, SubstructureNotifyMask | StructureNotifyMask);
    XSync(listener, True);  // listening from now on; what came before is dropped
    // A client that is gone reads nothing more.
    bool answered = !SendProtocolMessage(client, "_NET_WM_PING", id, static_cast<long>(client));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!answered) {
        while (!answered && XPending(listener)) {
            XEvent event;
            XNextEvent(listener, &event);
            answered = IsPingAnswer(event, id, client);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (answered || left.count() <= 0) break;
        pollfd connection{ConnectionNumber(listener), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()) + 1);
    }
    XSelectInput(listener, root, NoEventMask);
    XFlush(listener);
    return answered;
}

}  // namespace keystrip::x11
