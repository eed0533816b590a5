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

// Installs the handlers; cleanup gives the keyboard back over the bar's connection.
void InstallTerminationHandlers(std::function<void()> cleanup);
// Ends the process when a terminating signal has arrived, after the cleanup.
void EndIfSignalled();
// Sleeps for the time, or until a terminating signal arrives: then the process ends.
void Nap(std::chrono::nanoseconds duration);
// Naps a step at a time until done() or the time is up; what done() last said.
bool NapUntil(const std::function<bool()>& done, std::chrono::nanoseconds timeout,
              std::chrono::nanoseconds step);

}  // namespace keystrip::x11
