#include "system/quiet_decoding.h"

#include <fcntl.h>

#include <QtGlobal>
#include <cstdio>
#include <mutex>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelvaro::runtime {
namespace {

thread_local int decodingDepth = 0;
QtMessageHandler passOn = nullptr;

void dropWhileDecoding(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (decodingDepth > 0 && type != QtFatalMsg) return;
  passOn(type, context, message);
}

// Installed once and kept: handlers installed later chain to it, and no
// thread ever sees it half removed.
void installHandlerOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] { passOn = qInstallMessageHandler(dropWhileDecoding); });
}

// The standard error stream is one per process: the first decoder to start
// points it at the null device, the last to finish points it back.
std::mutex streamMutex;
int mutedDecoders = 0;
int savedStream = -1;

#ifdef _WIN32
// The C run-time's descriptors: a program without a console (the window's)
// has none for standard error, and then there is nothing to mute.
constexpr int kStandardError = 2;
int duplicate(int fd) {
  return ::_dup(fd);
}
int openNowhere() {
  return ::_open("NUL", _O_WRONLY | _O_NOINHERIT);
}
int redirect(int from, int to) {
  return ::_dup2(from, to);
}
int closeStream(int fd) {
  return ::_close(fd);
}
#else
constexpr int kStandardError = STDERR_FILENO;
int duplicate(int fd) {
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}
int openNowhere() {
  return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}
int redirect(int from, int to) {
  return ::dup2(from, to);
}
int closeStream(int fd) {
  return ::close(fd);
}
#endif

void muteStandardError() {
  const std::lock_guard lock(streamMutex);
  if (mutedDecoders++ > 0) return;
  std::fflush(stderr);
  savedStream = duplicate(kStandardError);
  const int nowhere = openNowhere();
  if (savedStream >= 0 && nowhere >= 0) redirect(nowhere, kStandardError);
  if (nowhere >= 0) closeStream(nowhere);
}

void restoreStandardError() {
  const std::lock_guard lock(streamMutex);
  if (--mutedDecoders > 0) return;
  std::fflush(stderr);
  if (savedStream >= 0) {
    redirect(savedStream, kStandardError);
    closeStream(savedStream);
    savedStream = -1;
  }
}

}  // namespace

QuietDecoding::QuietDecoding() {
  installHandlerOnce();
  ++decodingDepth;
  muteStandardError();
}

QuietDecoding::~QuietDecoding() {
  restoreStandardError();
  --decodingDepth;
}

}  // namespace kelvaro::runtime
