/*
 * Hooks the wake-up that interrupts.cpp sets up into the constructing thread's Qt event loop. When
 * the signal pipe turns readable, or the Windows event is set, the wake-ups are drained and then
 * onStop runs. Before install() no notifier is made, so nothing is ever called.
 */
#include "system/interrupt_notifier.h"

#include "system/interrupts.h"

#ifdef _WIN32
#include <QWinEventNotifier>
#else
#include <QSocketNotifier>
#endif

namespace kelvaro::runtime::interrupts {

StopNotifier::StopNotifier(std::function<void()> onStop) {
  auto whenWoken = [onStop = std::move(onStop)] {
    // The pipe stays readable and the manual-reset event stays set until drained, so without this
    // the notifier would fire again at once, in a loop.
    drainWakeups();
    onStop();
  };
#ifdef _WIN32
  if (wakeupEvent() == nullptr) return;
  auto notifier = std::make_unique<QWinEventNotifier>(wakeupEvent());
  QObject::connect(notifier.get(), &QWinEventNotifier::activated, whenWoken);
#else
  if (wakeupFd() < 0) return;
  auto notifier = std::make_unique<QSocketNotifier>(wakeupFd(), QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, whenWoken);
#endif
  // Owning the notifier ties the callbacks to this object's lifetime: destroying it stops them.
  notifier_ = std::move(notifier);
}

StopNotifier::~StopNotifier() = default;

}  // namespace kelvaro::runtime::interrupts
