// The event-loop side of interrupts.h: wakes a waiting event loop when a stop
// signal arrives, with the mechanism the platform has (a socket notifier on
// the signal pipe, or a Windows event notifier).
#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace kelvaro::runtime::interrupts {

// Calls `onStop` on this thread's event loop after each signal, the wake-ups
// drained first, for as long as it lives. Does nothing before install().
class StopNotifier {
 public:
  explicit StopNotifier(std::function<void()> onStop);
  ~StopNotifier();
  StopNotifier(const StopNotifier&) = delete;
  StopNotifier& operator=(const StopNotifier&) = delete;

 private:
  std::unique_ptr<QObject> notifier_;
};

}  // namespace kelvaro::runtime::interrupts
