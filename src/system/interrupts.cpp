#include "system/interrupts.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelvaro::runtime::interrupts {
namespace {

// Written by the signal handler (or, on Windows, the thread the system runs
// console handlers on): lock-free, so safe in both.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);
bool stopAsked = false;  // main thread only

void recordFirst(int number) {
  int none = 0;
  caught.compare_exchange_strong(none, number);
}

#ifdef _WIN32
HANDLE wakeEvent = nullptr;  // manual-reset: stays set until drained

// Ctrl-C is SIGINT, as a terminal's; Ctrl-Break has its own number; closing
// the console, logging off and shutting down ask to end, as SIGTERM does.
int signalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:
      return SIGTERM;
  }
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  recordFirst(signalOf(event));
  ::SetEvent(wakeEvent);
  // Windows ends the process as soon as this returns for these three; the
  // main thread needs the time it is given to remove what it made, and
  // ends the process itself when done.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    ::Sleep(INFINITE);
  return TRUE;
}
#else
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

int wakeRead = -1;
int wakeWrite = -1;

void onSignal(int number) {
  const int savedErrno = errno;
  recordFirst(number);
  const char byte = 1;
  // A full pipe already wakes its reader; the byte may be dropped.
  [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
  errno = savedErrno;
}
#endif

}  // namespace

#ifdef _WIN32
void install() {
  if (wakeEvent != nullptr) return;
  wakeEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (wakeEvent == nullptr) return;
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void* wakeupEvent() {
  return wakeEvent;
}

void drainWakeups() {
  if (wakeEvent != nullptr) ::ResetEvent(wakeEvent);
}
#else
void install() {
  if (wakeRead >= 0) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int number : kStopSignals) sigaddset(&action.sa_mask, number);
  // Reads and writes of the work go on where the signal found them; the
  // work stops at its next check instead.
  action.sa_flags = SA_RESTART;
  for (int number : kStopSignals) ::sigaction(number, &action, nullptr);
}

int wakeupFd() {
  return wakeRead;
}

void drainWakeups() {
  char bytes[64];
  while (wakeRead >= 0 && ::read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}
#endif

int caughtSignal() {
  return caught;
}

int exitStatus() {
  return 128 + caughtSignal();
}

bool stopRequested() {
  return caught != 0 || stopAsked;
}

void requestStop() {
  stopAsked = true;
}

void withdrawStopRequest() {
  stopAsked = false;
}

}  // namespace kelvaro::runtime::interrupts
