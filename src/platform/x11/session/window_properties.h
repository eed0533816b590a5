// Reading the properties of windows. These calls use the connection as given:
// a service hands them its session's Connection(), the keyboard its raw one.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace keystrip::x11 {

// A property of a window: the 32-bit items of a format-32 property (windows, atoms,
// cardinals) or the bytes of a format-8 one. Empty when missing.
std::vector<unsigned long> CardinalProperty(Display* display, Window window, Atom property, Atom type);
std::string TextProperty(Display* display, Window window, Atom property, Atom type);

// One property of one window to read; type AnyPropertyType takes it whatever its type.
struct PropertyRequest {
    Window window = None;
    Atom property = None;
    Atom type = AnyPropertyType;
};
// A property as read: its type (None when the window has no such property), its
// format and its items as they came, 1, 2 or 4 bytes each. A property of another
// type than the one asked for comes with its type and no items.
struct FetchedProperty {
    bool windowExists = true;
    Atom type = None;
    int format = 0;
    std::string bytes;
};
// Reads the properties with requests sent together and answered together: one
// round trip for all of them, however many windows they belong to. A window that
// does not exist (any more) gives windowExists false.
std::vector<FetchedProperty> FetchProperties(Display* display, const std::vector<PropertyRequest>& requests);
// The 32-bit items of a property of format 32; empty for any other.
std::vector<unsigned long> ItemsOf(const FetchedProperty& property);

}  // namespace keystrip::x11
