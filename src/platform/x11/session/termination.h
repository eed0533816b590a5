// Ending the bar on a signal or a fatal error without leaving a key pressed or a
// spare keycode bound.
//
// SIGTERM, SIGINT and SIGHUP only note that the bar is to end: Xlib may be half-way
// through a request when they arrive. The bar ends at the next point where it
// waits (a pause, a wait for another client, its event loop) or sends a key
// event, after the cleanup has given the keyboard back over its own connection;
// it then ends as the signal would have ended it. A second such signal ends it
// at once.
//
// A crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) and a lost connection to the
// display cannot wait for that: the keyboard is given back over a new connection
// from what the key ledger noted, within a bounded time, before the bar ends.
#pragma once

#include <chrono>
#include <functional>

namespace keystrip::x11 {

// Installs the handlers: cleanup gives the keyboard back over the bar's
// connection, emergency over a new one (it may only do what a signal handler may).
void InstallTerminationHandlers(std::function<void()> cleanup, void (*emergency)());
// Ends the process when a terminating signal has arrived, after the cleanup.
void EndIfSignalled();
// Sleeps for the time, or until a terminating signal arrives: then the process ends.
void Nap(std::chrono::nanoseconds duration);

// How a wait naps between two looks at its condition: for the interval, or less
// when the file descriptor given (a connection) has something to read.
struct WaitStep {
    std::chrono::nanoseconds interval = std::chrono::milliseconds(1);
    int readable = -1;
};
// The layer's one way of waiting for something: looks at done() until it holds or
// the time is up, napping a step between looks (so that a signal ends the wait
// too); what done() last said.
bool WaitUntil(const std::function<bool()>& done, std::chrono::nanoseconds timeout, WaitStep step = {});

}  // namespace keystrip::x11
