// Ctrl-C, SIGTERM and SIGHUP as a request to stop at the next safe point.
//
// The handler does only what is safe inside a signal handler: it records the
// first signal and writes a byte to a pipe, so that an event loop or poll()
// waiting elsewhere wakes up. Jobs ask stopRequested() between units of work
// (each kind, each picture) and unwind; what they made is removed on the way
// out by the objects that made it (the private QTemporaryDir, the staging
// folder's guard), on the main thread, where removing a folder is safe.
// Signals that arrive meanwhile are only recorded, so a second Ctrl-C never
// cuts a cleanup in half; the first one decides the exit status.
#pragma once

namespace kelvaro::runtime::interrupts {

// Catches SIGINT, SIGTERM and SIGHUP from now on (on Windows: the console's
// Ctrl-C, Ctrl-Break and close). Call it first thing in main; calling it
// again does nothing.
void install();

// The first signal caught, or 0.
int caughtSignal();
// What a program stopped by that signal exits with: 128 + its number.
int exitStatus();

// A signal was caught, or the program asked itself to stop (the main window
// closing during an export).
bool stopRequested();
void requestStop();
// Takes back requestStop() once the stop it asked for is over; a caught
// signal stays.
void withdrawStopRequest();

#ifdef _WIN32
// The event object (a HANDLE) set by a console event, until drainWakeups();
// null before install(). Windows runs console handlers on a thread of their
// own, so the wake-up is an event a QWinEventNotifier watches.
void* wakeupEvent();
#else
// Readable after a signal, until drainWakeups(); -1 before install().
int wakeupFd();
#endif
void drainWakeups();

}  // namespace kelvaro::runtime::interrupts
