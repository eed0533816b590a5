#include "platform/x11/session/window_properties.h"

// The requests of FetchProperties go out together through Xlib's interface for
// extensions, which lets replies be taken as they arrive.
#include <X11/Xlibint.h>

#include <cstdint>
#include <cstring>

#include "platform/x11/session/x11_session.h"

namespace keystrip::x11 {
namespace {

// Reads a property of the given type and element size (8 or 32 bits) and hands
// its items to take; a missing property or one of another type gives nothing.
template <typename Take>
void ReadProperty(Display* display, Window window, Atom property, Atom type, int format, Take take) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ErrorTrap trap(display);
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &actualFormat,
                           &count, &remaining, &data) == Success &&
        data) {
        if (actualType == type && actualFormat == format) take(data, count);
        XFree(data);
    }
}

}  // namespace

std::vector<unsigned long> CardinalProperty(Display* display, Window window, Atom property, Atom type) {
    std::vector<unsigned long> items;
    ReadProperty(display, window, property, type, 32, [&](unsigned char* data, unsigned long count) {
        auto* values = reinterpret_cast<unsigned long*>(data);
        items.assign(values, values + count);
    });
    return items;
}

std::string TextProperty(Display* display, Window window, Atom property, Atom type) {
    std::string text;
    ReadProperty(display, window, property, type, 8, [&](unsigned char* data, unsigned long count) {
        text.assign(reinterpret_cast<char*>(data), count);
    });
    return text;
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

// Xlib's error handler has no context: the batch being read, and the handler
// it stands in for meanwhile.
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

std::vector<FetchedProperty> FetchProperties(Display* display, const std::vector<PropertyRequest>& requests) {
    std::vector<FetchedProperty> results(requests.size());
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

}  // namespace keystrip::x11
