/*
 * Implements the services for a board without a screen: the wall and steady clocks, an event pump
 * over the core application, and dialogs answered from a script queue.
 */
#include "runtime/offscreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace kelvaro::runtime {

QDateTime SystemClock::now() const {
  return QDateTime::currentDateTime();
}

std::int64_t SystemClock::steadyMillis() const {
  // The timer starts on the first call, so steadyMillis counts from then, not from program start.
  static const QElapsedTimer started = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return started.elapsed();
}

void CoreEventPump::processEvents() {
  QCoreApplication::processEvents();
}

std::optional<QString> ScriptedDialogs::run(const DialogRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) return std::nullopt;
  const QString answer = answers_.front();
  answers_.pop_front();
  if (answer.isNull()) return std::nullopt;
  return answer;
}

}  // namespace kelvaro::runtime
