// The pump the compositing byte loops call before every byte. Running the
// event loop 12288 times per 64 by 64 picture would cost far more than the
// arithmetic, so it runs pending events at the first byte, at the last, and
// in between only when 5 ms have passed, looking at the clock every 256 calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/services.h"

namespace kelvaro::runtime {

class GuiPump {
 public:
  static constexpr std::int64_t kIntervalMillis = 5;
  static constexpr std::size_t kClockEvery = 256;

  GuiPump(EventPump& events, const Clock& clock, std::size_t byteCount)
      : events_(&events), clock_(&clock), byteCount_(byteCount) {}
  // The runtime's pump; does nothing for a runtime without an event pump or
  // a clock (a bare board in a test).
  GuiPump(const Services& services, std::size_t byteCount)
      : events_(services.pump), clock_(services.clock), byteCount_(byteCount) {}

  void operator()() {
    if (events_ == nullptr || clock_ == nullptr) return;
    const std::size_t call = calls_++;
    if (call == 0 || calls_ == byteCount_) {
      pump();
    } else if (call % kClockEvery == 0 && clock_->steadyMillis() - lastPump_ >= kIntervalMillis) {
      pump();
    }
  }

  std::size_t calls() const { return calls_; }
  std::size_t pumps() const { return pumps_; }

 private:
  void pump() {
    events_->processEvents();
    lastPump_ = clock_->steadyMillis();
    ++pumps_;
  }

  EventPump* events_;
  const Clock* clock_;
  std::size_t byteCount_;
  std::size_t calls_ = 0;
  std::size_t pumps_ = 0;
  std::int64_t lastPump_ = 0;
};

}  // namespace kelvaro::runtime
