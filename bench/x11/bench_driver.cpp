// The X11 benchmarks' helper: clicks, the floor typist, filler windows and
// start-up timing, each measured here so that no process start lies inside a
// measured time. Built by the benchmark scripts (c++ ... -lX11 -lXtst).
//
//   bench_driver click X Y FILE BYTES
//       clicks button 1 at X,Y and prints the seconds from the click until
//       FILE is seen to hold BYTES bytes (or has not grown for 3 s), and until
//       it is first seen to grow.
//   bench_driver type FILE TEXT_FILE...
//       the floor: a minimal XTest client typing the UTF-8 texts, one after the
//       other, into the focused window. Characters the map lacks are bound to
//       free keycodes first; then it prints "bound" and waits for a line on
//       standard input. For each text it sends the same key presses the bar
//       sends (Shift around a character that needs it) with one flush, and
//       prints the seconds from the sending until FILE is seen to hold that
//       text too, and until it is first seen to grow. The map is restored at
//       the end.
//   bench_driver windows COUNT
//       maps COUNT top-level windows titled "Filler 1"... (WM_NAME and
//       _NET_WM_NAME, as toolkit windows have them) and then reads
//       commands from standard input: "hide" unmaps them, "show" maps them
//       again, "raise WINDOW" raises them above that window; each is answered
//       with "ready" once the window manager lists them so.
//   bench_driver start TITLE COMMAND ARG...
//       starts the command and prints the seconds until a top-level window
//       titled TITLE is viewable; the command goes on running.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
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

KeySym KeysymOf(char32_t character) {
    if (character == U'\n') return XK_Return;
    if (character < 0x100) return character;
    if (character == 0x20ac) return XK_EuroSign;
    return 0x1000000 + character;
}

int Click(Display* display, int x, int y, const char* path, off_t bytes) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    FileWatch file(path);
    const double start = Now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    double first = 0;
    const double last = file.Await(bytes, &first);
    std::printf("%.6f %.6f\n", last - start, first > 0 ? first - start : 0.0);
    return 0;
}

int Type(Display* display, const char* path, const std::vector<std::string>& files) {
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
    std::vector<KeyCode> bound;
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        texts.push_back(Utf32(text.str()));
        for (char32_t character : texts.back()) {
            const KeySym keysym = KeysymOf(character);
            if (keys.count(keysym)) continue;
            if (spare.empty()) {
                std::fprintf(stderr, "bench_driver: no free keycode left\n");
                return 1;
            }
            KeySym both[2] = {keysym, keysym};
            XChangeKeyboardMapping(display, spare.back(), 2, both, 1);
            keys[keysym] = {spare.back(), false};
            bound.push_back(spare.back());
            spare.pop_back();
        }
    }
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XSync(display, False);
    std::puts("bound");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    off_t expected = SizeOf(path);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary | std::ios::ate);
        expected += in.tellg();
        FileWatch file(path);
        const double start = Now();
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
        for (int wait = 0; wait < 10000; ++wait) {
            const std::vector<Window> listed = Listed(display);
            std::size_t found = 0;
            for (Window window : fillers) found += std::count(listed.begin(), listed.end(), window);
            if (found == (shown ? fillers.size() : 0)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::puts("ready");
        std::fflush(stdout);
    };
    // Raises the fillers above the window, which a click's activation raised.
    const auto above = [&](Window below) {
        for (Window window : fillers) XRaiseWindow(display, window);
        XSync(display, False);
        for (int wait = 0; wait < 10000; ++wait) {
            const std::vector<Window> stacked = Stacking(display);
            const auto at = std::find(stacked.begin(), stacked.end(), below);
            const bool done = std::all_of(fillers.begin(), fillers.end(), [&](Window window) {
                return std::find(at, stacked.end(), window) != stacked.end();
            });
            if (done) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::puts("ready");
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
    if (command == "type" && argc >= 4)
        return Type(display, argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (command == "windows" && argc == 3) return Windows(display, std::atoi(argv[2]));
    if (command == "start" && argc >= 4) return Start(display, argv[2], argv + 3);
    std::fprintf(stderr, "usage: see the comment at the top of bench_driver.cpp\n");
    return 2;
}
