#include "platform/x11/system/x11_system.h"

#include <signal.h>
#include <spawn.h>
#include <time.h>

#include <cerrno>
#include <vector>

#include "platform/command_line.h"
#include "platform/x11/session/termination.h"
#include "platform/x11/session/x11_session.h"

extern char** environ;

namespace keystrip::x11 {

X11System::X11System(X11Session& session) : session_(session) {
    // Started programs are not waited for: let the system reap them.
    signal(SIGCHLD, SIG_IGN);
}

X11System::~X11System() {
    if (owner_ != None && session_.Connected()) XDestroyWindow(session_.RawConnection(), owner_);
}

// A pause of 0 ms, the one before every item at Sleep=0, costs nothing: the key
// events stay held back. A longer one sends them first, so that the pause comes
// between them and what follows.
void X11System::Pause(std::uint32_t milliseconds) {
    if (milliseconds == 0) return;
    if (Display* display = session_.Connection()) XFlush(display);
    Nap(std::chrono::milliseconds(milliseconds));
}

bool X11System::OpenClipboard() { return true; }

void X11System::EmptyClipboard() {
    Display* display = session_.Connection();
    if (!display) return;
    if (owner_ == None) {
        owner_ = XCreateWindow(display, session_.Root(), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                               nullptr);
    }
    const Atom clipboard = session_.AtomOf("CLIPBOARD");
    XSetSelectionOwner(display, clipboard, owner_, CurrentTime);
    XSetSelectionOwner(display, clipboard, None, CurrentTime);
    XFlush(display);
}

void X11System::CloseClipboard() {}

bool X11System::LaunchCommand(const std::string& commandLine) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty()) return false;
    // The keys typed before reach their window before the program starts.
    if (Display* display = session_.Connection()) XFlush(display);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int result = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return result == 0;
}

void X11System::BeepExclamation() {
    if (Display* display = session_.Connection()) {
        XBell(display, 0);
        XFlush(display);
    }
}

}  // namespace keystrip::x11
