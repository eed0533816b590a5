// The X11 benchmarks' helper: clicks, the floor typist, filler windows and
// start-up timing, each measured here so that no process start lies inside a
// measured time. Built by the benchmark scripts (c++ ... -lX11 -lXtst; RECORD
// comes with libXtst).
//
//   bench_driver click X Y FILE BYTES
//       clicks button 1 at X,Y and prints the seconds from the click until
//       FILE is seen to hold BYTES bytes (or has not grown for 3 s), and until
//       it is first seen to grow.
//   bench_driver first-key FILE click X Y
//   bench_driver first-key FILE activate WINDOW
//       the time from an action to the first key press the server handles
//       (seen through RECORD): clicking button 1 at X,Y (the bar's click), or
//       the minimal client of a lookup, which asks the window manager to
//       activate WINDOW, waits until WINDOW has the keyboard and types "x" with
//       one flush. Prints the seconds from sending the click (or the request)
//       until the key press is seen; from the click to the key press in the
//       server's own milliseconds (-1 for the minimal client); and the bytes
//       FILE has grown by (waited for up to 3 s).
//   bench_driver type WINDOW ELSEWHERE FILE TEXT_FILE...
//       the typing floor: a minimal client typing the UTF-8 texts, one after
//       the other, into WINDOW. It prints "ready" and waits for a line on
//       standard input. For each text, once the window ELSEWHERE has the
//       keyboard (asked for before the clock starts), it binds the characters
//       the map lacks to free keycodes in one request, asks the window manager
//       to activate WINDOW, waits until WINDOW has the keyboard, then sends the
//       same key presses the bar sends (Shift around a character that needs
//       it) with one flush; it prints the seconds from the binding
//       until FILE is seen to hold that text too, and until it is first seen to
//       grow. The map is restored at the end.
//   bench_driver type --clicked WINDOW ELSEWHERE FILE TEXT_FILE...
//       the same client clicked first, as the bar is: it maps a window of its
//       own titled "Bench Clicked Client", and each text's clock starts as it
//       clicks button 1 on that window (through XTest, the pointer moved there
//       before); once the window has the release, it goes on as above. What
//       the window manager does for a click (click-to-focus) is then in the
//       time, and nothing of the bar's.
//   bench_driver elsewhere
//       maps a window titled "Bench Elsewhere", prints "shown" once the window
//       manager lists it, and then for each line "focus" on standard input has
//       it activated and answers "ready" once it has the keyboard: every timed
//       activation then starts from the same place.
//   bench_driver windows COUNT
//       maps COUNT top-level windows titled "Filler 1"... (WM_NAME and
//       _NET_WM_NAME, as toolkit windows have them) and then reads
//       commands from standard input: "hide" unmaps them, "show" maps them
//       again, "raise WINDOW" raises them above that window; each is answered
//       with "ready" once the window manager lists them so ("late" when it has
//       not after 20 s).
//   bench_driver start TITLE COMMAND ARG...
//       starts the command and prints the seconds until a top-level window
//       titled TITLE is viewable; the command goes on running.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

double Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

off_t SizeOf(const char* path, double* modified = nullptr) {
    struct stat info {};
    if (stat(path, &info) != 0) return 0;
    if (modified) *modified = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
    return info.st_size;
}

// Watches a file grow. Its own times are too coarse (the kernel's clock tick):
// inotify tells at once.
class FileWatch {
public:
    // From now on: set up before what makes the file grow.
    explicit FileWatch(const char* path)
        : path_(path),
          watch_(inotify_init1(IN_CLOEXEC)),
          initial_((inotify_add_watch(watch_, path, IN_MODIFY), SizeOf(path))) {}
    ~FileWatch() { close(watch_); }
    // Waits until the file holds bytes bytes or has not grown for 3 s; the time
    // it was seen to reach that size, and to grow first when asked for.
    double Await(off_t bytes, double* firstGrowth = nullptr) {
        double seen = Now();
        for (off_t size = SizeOf(path_); size < bytes;) {
            pollfd events{watch_, POLLIN, 0};
            if (poll(&events, 1, 3000) <= 0) break;
            char buffer[4096];
            if (read(watch_, buffer, sizeof buffer) <= 0) break;
            seen = Now();
            size = SizeOf(path_);
            if (firstGrowth && *firstGrowth == 0 && size > initial_) *firstGrowth = seen;
        }
        return seen;
    }

private:
    const char* path_;
    int watch_;
    off_t initial_;
};

std::u32string Utf32(const std::string& text) {
    std::u32string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
        char32_t code = length == 1 ? byte : byte & (0x7f >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3f);
        result.push_back(code);
        i += length;
    }
    return result;
}

double Monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Asking the window manager to activate a window, as the bar does: the request
// a pager sends (source indication 2); without a manager, raising the window and
// giving it the focus, as the bar then does. The atom is looked up, and the
// manager looked for, before any clock runs.
class Activation {
public:
    explicit Activation(Display* display)
        : display_(display), activeWindow_(XInternAtom(display, "_NET_ACTIVE_WINDOW", False)) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data);
        managed_ = count == 1;
        if (data) XFree(data);
    }

    // Sends the request (not flushed) and watches window for focus changes, so
    // that AwaitKeyboard can wait for them.
    void Request(Window window) {
        Watch(window);
        if (!managed_) {
            XRaiseWindow(display_, window);
            XSetInputFocus(display_, window, RevertToParent, CurrentTime);
            return;
        }
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = activeWindow_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, DefaultRootWindow(display_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    // Selects the focus events of window (another client's windows too: any
    // number of clients may select them).
    void Watch(Window window) { XSelectInput(display_, window, FocusChangeMask); }

    // Sends the request and waits until window has the keyboard, 5 s at most.
    void ActivateAndAwait(Window window) {
        Request(window);
        XFlush(display_);
        if (!AwaitKeyboard(window, 5.0))
            std::fprintf(stderr, "bench_driver: the window has no keyboard after 5 s\n");
    }

    // Waits until window has the keyboard: asks the server whenever a focus event
    // came in (the receiver and the benchmark's own windows take the focus
    // themselves, not a child). False after timeout seconds.
    bool AwaitKeyboard(Window window, double timeout) {
        const double deadline = Monotonic() + timeout;
        for (;;) {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(display_, &focus, &revert);
            if (focus == window) return true;
            if (XPending(display_) > 0) {
                while (XPending(display_) > 0) {
                    XEvent event;
                    XNextEvent(display_, &event);
                }
                continue;
            }
            const double left = deadline - Monotonic();
            if (left <= 0) return false;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(left * 1000) + 1);
        }
    }

private:
    Display* display_;
    Atom activeWindow_;
    bool managed_ = false;
};

// The first key press the server handles after a moment, seen through RECORD
// on two connections of its own. Recorded data reaches its client only when the
// server next flushes its output, so what the server handled is timed by one
// kind of record alone: the key press, which the server at once sends on to the
// focused window. (A recorded request, such as an activation request, may wait
// for the next key press to come along.) The button press and the key press
// also carry the server's own times, in milliseconds.
class KeyWatch {
public:
    KeyWatch() {
        control_ = XOpenDisplay(nullptr);
        data_ = XOpenDisplay(nullptr);
        if (!control_ || !data_) return;
        int major = 0, minor = 0;
        if (!XRecordQueryVersion(control_, &major, &minor)) return;
        XRecordRange* range = XRecordAllocRange();
        range->device_events.first = KeyPress;
        range->device_events.last = ButtonPress;
        XRecordClientSpec clients = XRecordAllClients;
        context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
        XFree(range);
        XSync(control_, False);
        if (!context_ ||
            !XRecordEnableContextAsync(data_, context_, Intercept, reinterpret_cast<XPointer>(this)))
            return;
        // Recording runs once the first reply is in.
        while (!recording_ && Process(1.0)) {
        }
    }
    ~KeyWatch() {
        if (context_) {
            XRecordDisableContext(control_, context_);
            XSync(control_, False);
            XRecordFreeContext(control_, context_);
        }
        if (data_) XCloseDisplay(data_);
        if (control_) XCloseDisplay(control_);
    }
    bool Recording() const { return recording_; }

    // Counts from now: waits until a key press is seen; false after timeout seconds.
    bool AwaitFirstKey(double timeout) {
        const double deadline = Monotonic() + timeout;
        while (keyArrived_ == 0) {
            const double left = deadline - Monotonic();
            if (left <= 0 || !Process(left)) return false;
        }
        return true;
    }
    // When the key press arrived here (Monotonic).
    double KeyArrived() const { return keyArrived_; }
    // The server's own milliseconds from the first button press to the first key
    // press; -1 without a button press.
    long ServerMilliseconds() const {
        return buttonTime_ == 0 ? -1 : static_cast<long>(keyTime_) - static_cast<long>(buttonTime_);
    }

private:
    // Takes in what has arrived, waiting up to timeout seconds for it.
    bool Process(double timeout) {
        pollfd connection{ConnectionNumber(data_), POLLIN, 0};
        if (poll(&connection, 1, static_cast<int>(timeout * 1000) + 1) <= 0) return false;
        XRecordProcessReplies(data_);
        return true;
    }

    static void Intercept(XPointer self, XRecordInterceptData* datum) {
        auto& watch = *reinterpret_cast<KeyWatch*>(self);
        const double now = Monotonic();
        if (datum->category == XRecordStartOfData) watch.recording_ = true;
        if (datum->category == XRecordFromServer && datum->data_len * 4 >= sz_xEvent) {
            const auto* event = reinterpret_cast<const xEvent*>(datum->data);
            const int type = event->u.u.type & 0x7f;
            if (type == ButtonPress && watch.buttonTime_ == 0)
                watch.buttonTime_ = event->u.keyButtonPointer.time;
            if (type == KeyPress && watch.keyArrived_ == 0) {
                watch.keyArrived_ = now;
                watch.keyTime_ = event->u.keyButtonPointer.time;
            }
        }
        XRecordFreeData(datum);
    }

    Display* control_ = nullptr;
    Display* data_ = nullptr;
    XRecordContext context_ = 0;
    bool recording_ = false;
    double keyArrived_ = 0;
    Time buttonTime_ = 0, keyTime_ = 0;
};

KeySym KeysymOf(char32_t character) {
    if (character == U'\n') return XK_Return;
    if (character < 0x100) return character;
    if (character == 0x20ac) return XK_EuroSign;
    return 0x1000000 + character;
}

// Untimed: the pointer moves to x,y, and the window manager and the clients take the motion in.
void AimPointer(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// Presses and lets go of button 1, sent at once.
void ClickButton1(Display* display) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

int Click(Display* display, int x, int y, const char* path, off_t bytes) {
    AimPointer(display, x, y);
    FileWatch file(path);
    const double start = Now();
    ClickButton1(display);
    double first = 0;
    const double last = file.Await(bytes, &first);
    std::printf("%.6f %.6f\n", last - start, first > 0 ? first - start : 0.0);
    return 0;
}

int FirstKey(Display* display, const char* path, const std::string& action, Window window, int x, int y) {
    const bool click = action == "click";
    Activation activation(display);
    const KeyCode x_key = XKeysymToKeycode(display, XK_x);
    if (click) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    } else {
        activation.Watch(window);
    }
    XSync(display, False);
    KeyWatch watch;
    if (!watch.Recording()) {
        std::fprintf(stderr, "bench_driver: RECORD is not available\n");
        return 1;
    }
    if (click) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    FileWatch file(path);
    const off_t before = SizeOf(path);
    const double start = Monotonic();
    if (click) {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    } else {
        // The minimal client of a lookup: activation, the wait for the keyboard, one key.
        activation.ActivateAndAwait(window);
        XTestFakeKeyEvent(display, x_key, True, CurrentTime);
        XTestFakeKeyEvent(display, x_key, False, CurrentTime);
        XFlush(display);
    }
    const bool seen = watch.AwaitFirstKey(5.0);
    file.Await(before + 1);
    std::printf("%.6f %ld %lld\n", seen ? watch.KeyArrived() - start : 0.0,
                seen ? watch.ServerMilliseconds() : -1, static_cast<long long>(SizeOf(path) - before));
    return seen ? 0 : 1;
}

// A window of the client's own that takes clicks, as the bar's does.
class ClickedWindow {
public:
    explicit ClickedWindow(Display* display) : display_(display) {
        window_ =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 700, 600, 200, 100, 0, 0, 0xffffff);
        XStoreName(display, window_, "Bench Clicked Client");
        XSelectInput(display, window_, ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
        XMapWindow(display, window_);
        for (XEvent event{}; event.type != MapNotify;) XNextEvent(display, &event);
        // The window manager frames and places it meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~ClickedWindow() { XDestroyWindow(display_, window_); }
    ClickedWindow(const ClickedWindow&) = delete;
    ClickedWindow& operator=(const ClickedWindow&) = delete;

    // Untimed: the pointer goes to the window's middle, and what came before is dropped.
    void Aim() {
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 100, 50, &x, &y, &child);
        AimPointer(display_, x, y);
        for (XEvent event; XPending(display_) > 0;) XNextEvent(display_, &event);
    }
    // Clicks button 1 and returns once the window has the release.
    void Click() {
        ClickButton1(display_);
        for (XEvent event{}; event.type != ButtonRelease || event.xbutton.window != window_;)
            XNextEvent(display_, &event);
    }

private:
    Display* display_;
    Window window_ = None;
};

int Type(Display* display, bool clicked, Window window, Window elsewhere, const char* path,
         const std::vector<std::string>& files) {
    int minKeycode = 8, maxKeycode = 255, per = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    KeySym* map = XGetKeyboardMapping(display, minKeycode, maxKeycode - minKeycode + 1, &per);
    std::map<KeySym, std::pair<KeyCode, bool>> keys;  // keycode, with Shift
    std::vector<KeyCode> spare;
    for (int keycode = maxKeycode; keycode >= minKeycode; --keycode) {
        const KeySym* row = map + (keycode - minKeycode) * per;
        bool empty = true;
        for (int column = 0; column < per; ++column) empty = empty && row[column] == NoSymbol;
        if (empty && keycode > 8) spare.push_back(static_cast<KeyCode>(keycode));
        for (int column = 1; column >= 0; --column) {
            if (row[column] != NoSymbol) keys[row[column]] = {static_cast<KeyCode>(keycode), column == 1};
        }
        KeySym lower = NoSymbol, upper = NoSymbol;
        XConvertCase(row[0], &lower, &upper);
        if (row[1] == NoSymbol && upper != lower) keys[upper] = {static_cast<KeyCode>(keycode), true};
    }
    XFree(map);
    std::vector<std::u32string> texts;
    std::vector<std::vector<KeySym>> missing;  // per text, the keysyms it binds
    std::set<KeySym> planned;
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        texts.push_back(Utf32(text.str()));
        missing.emplace_back();
        for (char32_t character : texts.back()) {
            const KeySym keysym = KeysymOf(character);
            if (keys.count(keysym) || !planned.insert(keysym).second) continue;
            missing.back().push_back(keysym);
        }
    }
    if (planned.size() > spare.size()) {
        std::fprintf(stderr, "bench_driver: no free keycode left\n");
        return 1;
    }
    std::vector<KeyCode> bound;
    // A text's missing characters go on free keycodes in one request, as a
    // minimal client that types them must do before typing: the window manager
    // and the receiver then take in the change as they do after the bar's.
    const auto bindMissing = [&](const std::vector<KeySym>& keysyms) {
        if (keysyms.empty()) return;
        const std::size_t used = bound.size();
        for (KeySym keysym : keysyms) {
            keys[keysym] = {spare[bound.size()], false};
            bound.push_back(spare[bound.size()]);
        }
        // The free keycodes run down from the top; the range between them is
        // written back with the rows it has now.
        const KeyCode low = bound.back(), high = bound[used];
        int width = 0;
        KeySym* rows = XGetKeyboardMapping(display, low, high - low + 1, &width);
        for (std::size_t i = used; i < bound.size(); ++i) {
            KeySym* row = rows + (bound[i] - low) * width;
            row[0] = row[1] = keysyms[i - used];
        }
        XChangeKeyboardMapping(display, low, width, rows, high - low + 1);
        XFree(rows);
    };
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    std::unique_ptr<ClickedWindow> clickedWindow;
    if (clicked) clickedWindow = std::make_unique<ClickedWindow>(display);
    Activation activation(display);
    activation.Watch(window);
    activation.Watch(elsewhere);
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    off_t expected = SizeOf(path);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary | std::ios::ate);
        expected += in.tellg();
        // Each text starts with the keyboard elsewhere, as each of the bar's
        // clicks starts with it on the bar.
        activation.ActivateAndAwait(elsewhere);
        if (clickedWindow) clickedWindow->Aim();
        FileWatch file(path);
        const double start = Now();
        if (clickedWindow) clickedWindow->Click();
        bindMissing(missing[i]);
        activation.ActivateAndAwait(window);
        for (char32_t character : texts[i]) {
            const auto [keycode, shifted] = keys[KeysymOf(character)];
            if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
            XTestFakeKeyEvent(display, keycode, True, CurrentTime);
            XTestFakeKeyEvent(display, keycode, False, CurrentTime);
            if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
        }
        XFlush(display);
        double first = 0;
        const double last = file.Await(expected, &first);
        std::printf("%.6f %.6f\n", last - start, first > 0 ? first - start : 0.0);
        std::fflush(stdout);
    }
    for (KeyCode keycode : bound) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display, keycode, 2, none, 1);
    }
    XSync(display, False);
    return 0;
}

std::vector<Window> ClientList(Display* display, const char* name) {
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1 << 16,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data) {
        auto* items = reinterpret_cast<unsigned long*>(data);
        windows.assign(items, items + count);
        XFree(data);
    }
    return windows;
}

std::vector<Window> Listed(Display* display) { return ClientList(display, "_NET_CLIENT_LIST"); }

// Bottom to top.
std::vector<Window> Stacking(Display* display) { return ClientList(display, "_NET_CLIENT_LIST_STACKING"); }

int Windows(Display* display, int count) {
    std::vector<Window> fillers;
    for (int i = 1; i <= count; ++i) {
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 10 + i % 300, 10 + i % 200, 200, 100, 0,
                                0, WhitePixel(display, DefaultScreen(display)));
        const std::string title = "Filler " + std::to_string(i);
        // Named as toolkit windows are: WM_NAME and _NET_WM_NAME.
        XStoreName(display, window, title.c_str());
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        fillers.push_back(window);
    }
    const auto all = [&](bool shown) {
        for (Window window : fillers) shown ? XMapWindow(display, window) : XUnmapWindow(display, window);
        XSync(display, False);
        bool done = false;
        for (int wait = 0; wait < 10000 && !done; ++wait) {
            const std::vector<Window> listed = Listed(display);
            std::size_t found = 0;
            for (Window window : fillers) found += std::count(listed.begin(), listed.end(), window);
            done = found == (shown ? fillers.size() : 0);
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::puts(done ? "ready" : "late");
        std::fflush(stdout);
    };
    // Raises the fillers above the window, which a click's activation raised.
    const auto above = [&](Window below) {
        for (Window window : fillers) XRaiseWindow(display, window);
        XSync(display, False);
        bool done = false;
        for (int wait = 0; wait < 10000 && !done; ++wait) {
            const std::vector<Window> stacked = Stacking(display);
            const auto at = std::find(stacked.begin(), stacked.end(), below);
            done = at != stacked.end() && std::all_of(fillers.begin(), fillers.end(), [&](Window window) {
                       return std::find(at, stacked.end(), window) != stacked.end();
                   });
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::puts(done ? "ready" : "late");
        std::fflush(stdout);
    };
    all(true);
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "hide") all(false);
        if (command == "show") all(true);
        if (command.rfind("raise ", 0) == 0) above(std::strtoul(command.c_str() + 6, nullptr, 0));
    }
    return 0;
}

int Elsewhere(Display* display) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 700, 200, 100, 0, 0,
                                              WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "Bench Elsewhere");
    XMapWindow(display, window);
    XSync(display, False);
    for (int wait = 0; wait < 5000; ++wait) {
        const std::vector<Window> listed = Listed(display);
        if (std::find(listed.begin(), listed.end(), window) != listed.end()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("shown %lu\n", window);
    std::fflush(stdout);
    Activation activation(display);
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command != "focus") continue;
        activation.ActivateAndAwait(window);
        std::puts("ready");
        std::fflush(stdout);
    }
    return 0;
}

bool TitledViewable(Display* display, const std::string& title) {
    for (Window window : Listed(display)) {
        char* name = nullptr;
        if (!XFetchName(display, window, &name) || !name) continue;
        const bool same = title == name;
        XFree(name);
        XWindowAttributes attributes;
        if (same && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            return true;
    }
    return false;
}

int Start(Display* display, const std::string& title, char** command) {
    const double start = Now();
    pid_t child = 0;
    if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) return 1;
    while (!TitledViewable(display, title)) std::this_thread::sleep_for(std::chrono::microseconds(500));
    std::printf("%.6f %d\n", Now() - start, child);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_driver: no display\n");
        return 2;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "click" && argc == 6)
        return Click(display, std::atoi(argv[2]), std::atoi(argv[3]), argv[4], std::atoll(argv[5]));
    if (command == "first-key" && argc == 5 && std::strcmp(argv[3], "activate") == 0)
        return FirstKey(display, argv[2], argv[3], std::strtoul(argv[4], nullptr, 0), 0, 0);
    if (command == "first-key" && argc == 6 && std::strcmp(argv[3], "click") == 0)
        return FirstKey(display, argv[2], argv[3], None, std::atoi(argv[4]), std::atoi(argv[5]));
    if (command == "type" && argc >= 7 && std::strcmp(argv[2], "--clicked") == 0)
        return Type(display, true, std::strtoul(argv[3], nullptr, 0), std::strtoul(argv[4], nullptr, 0),
                    argv[5], std::vector<std::string>(argv + 6, argv + argc));
    if (command == "type" && argc >= 6)
        return Type(display, false, std::strtoul(argv[2], nullptr, 0), std::strtoul(argv[3], nullptr, 0),
                    argv[4], std::vector<std::string>(argv + 5, argv + argc));
    if (command == "elsewhere" && argc == 2) return Elsewhere(display);
    if (command == "windows" && argc == 3) return Windows(display, std::atoi(argv[2]));
    if (command == "start" && argc >= 4) return Start(display, argv[2], argv + 3);
    std::fprintf(stderr, "usage: see the comment at the top of bench_driver.cpp\n");
    return 2;
}
