#include "runtime/quiet_decoding.h"

#include <QtGlobal>
#include <cstdio>
#include <mutex>

#ifndef _WIN32
#include <fcntl.h>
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

void muteStandardError() {
#ifndef _WIN32
  const std::lock_guard lock(streamMutex);
  if (mutedDecoders++ > 0) return;
  std::fflush(stderr);
  savedStream = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedStream >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
#endif
}

void restoreStandardError() {
#ifndef _WIN32
  const std::lock_guard lock(streamMutex);
  if (--mutedDecoders > 0) return;
  std::fflush(stderr);
  if (savedStream >= 0) {
    ::dup2(savedStream, STDERR_FILENO);
    ::close(savedStream);
    savedStream = -1;
  }
#endif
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
