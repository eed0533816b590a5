#include "platform/x11/session/termination.h"

#include <FL/Fl.H>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/x11/session/timeouts.h"

namespace keystrip::x11 {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

volatile std::sig_atomic_t pendingSignal = 0;
bool ending = false;
int wakeUp[2] = {-1, -1};              // written by the handler, so that waits end at once
std::function<void()> giveBack;        // the keyboard over the bar's own connection
void (*emergencyRelease)() = nullptr;  // over a connection of its own

void EndAsSignalled(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

void OnEndingSignal(int signal) {
    if (pendingSignal != 0) EndAsSignalled(signal);  // asked twice
    pendingSignal = signal;
    const int savedErrno = errno;
    if (wakeUp[1] >= 0 && write(wakeUp[1], "x", 1) < 0) {
        // Full already: the bar wakes up all the same.
    }
    errno = savedErrno;
}

void OnCrash(int signal) {
    alarm(timeouts::kEmergencySeconds);  // SIGALRM ends a release that cannot finish
    if (emergencyRelease) emergencyRelease();
    EndAsSignalled(signal);
}

int OnLostConnection(Display*) {
    alarm(timeouts::kEmergencySeconds);
    if (emergencyRelease) emergencyRelease();
    std::fputs("keystrip: lost the connection to the X display\n", stderr);
    std::_Exit(1);
}

void OnWakeUp(int, void*) { EndIfSignalled(); }

}  // namespace

void InstallTerminationHandlers(std::function<void()> cleanup, void (*emergency)()) {
    giveBack = std::move(cleanup);
    emergencyRelease = emergency;
    if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) == 0) Fl::add_fd(wakeUp[0], FL_READ, OnWakeUp);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnEndingSignal;
    for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
    action.sa_handler = OnCrash;
    action.sa_flags = SA_RESETHAND;
    for (int signal : kCrashSignals) sigaction(signal, &action, nullptr);
    XSetIOErrorHandler(OnLostConnection);
}

void EndIfSignalled() {
    if (pendingSignal == 0 || ending) return;
    ending = true;
    if (giveBack) giveBack();
    EndAsSignalled(pendingSignal);
}

namespace {

// Sleeps for the time, or until a terminating signal arrives (then the process
// ends), or until the file descriptor has something to read.
void NapUnlessReadable(std::chrono::nanoseconds duration, int readable) {
    EndIfSignalled();
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (auto left = duration; left.count() > 0; left = deadline - std::chrono::steady_clock::now()) {
        const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                               static_cast<long>(left.count() % 1000000000)};
        // While the cleanup runs the signal is known: a wait is only a wait.
        const bool watchSignals = wakeUp[0] >= 0 && !ending;
        pollfd watched[2];
        nfds_t count = 0;
        if (watchSignals) watched[count++] = {wakeUp[0], POLLIN, 0};
        if (readable >= 0) watched[count++] = {readable, POLLIN, 0};
        if (count == 0) {
            nanosleep(&timeout, nullptr);
            continue;
        }
        const int ready = ppoll(watched, count, &timeout, nullptr);
        EndIfSignalled();
        if (ready > 0 && readable >= 0 && (watched[count - 1].revents & POLLIN)) return;
    }
}

}  // namespace

void Nap(std::chrono::nanoseconds duration) { NapUnlessReadable(duration, -1); }

bool WaitUntil(const std::function<bool()>& done, std::chrono::nanoseconds timeout, WaitStep step) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left.count() <= 0) return false;
        NapUnlessReadable(std::min<std::chrono::nanoseconds>(step.interval, left), step.readable);
    }
}

}  // namespace keystrip::x11
