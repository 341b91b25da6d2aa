#include "runtime/interrupts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kelvaro::runtime::interrupts {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caught = 0;
bool stopAsked = false;  // main thread only
int wakeRead = -1;
int wakeWrite = -1;

void onSignal(int number) {
  const int savedErrno = errno;
  if (caught == 0) caught = number;
  const char byte = 1;
  // A full pipe already wakes its reader; the byte may be dropped.
  [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
  errno = savedErrno;
}

}  // namespace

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

int wakeupFd() {
  return wakeRead;
}

void drainWakeups() {
  char bytes[64];
  while (wakeRead >= 0 && ::read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace kelvaro::runtime::interrupts
