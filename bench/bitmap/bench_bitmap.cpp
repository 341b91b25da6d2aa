// Every pixel operation on 1024 x 1024 and 64 x 64 pictures, result allocation
// included, beside two baselines over the same buffer: a bare memcpy into a
// buffer that already exists, and a copy into a new BitmapBytes. Large runs
// report bytes per second; the 64 x 64 runs also report ns per pixel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <utility>

#include "bitmap/bmp_file.h"
#include "bitmap/ops.h"

namespace {

using kelvaro::bitmap::BitmapBytes;
using kelvaro::bitmap::OpResult;

// Each byte of every row comes from the generator seeded with `seed`, keeping only the low 8 bits
// of each 32-bit draw, so the same seed gives the same picture on every run. `value()` takes the
// picture out of the result.
BitmapBytes randomPicture(int side, std::uint32_t seed) {
  std::mt19937 random(seed);
  auto picture =
      kelvaro::bitmap::bmp24FromRows(side, side, [&](std::size_t, std::span<std::uint8_t> row) {
        for (auto& byte : row) byte = static_cast<std::uint8_t>(random());
      });
  return std::move(picture).value();
}

// Bytes per second count the whole buffer once per iteration. The pixel counter is side squared
// per iteration, for example 4096 for 64 x 64. `kIsRate` divides it by the elapsed time and
// `kInvert` turns that rate into time per pixel.
void report(benchmark::State& state, std::size_t bytes, int side) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["ns_per_pixel"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * side * side,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The target is allocated once, before the loop, so only the copy is timed. `DoNotOptimize` and
// `ClobberMemory` stop the compiler from dropping the stores into a buffer that is never read.
void BM_memcpy(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const BitmapBytes picture = randomPicture(side, 1);
  BitmapBytes target(picture.size());
  for (auto _ : state) {
    std::memcpy(target.data(), picture.data(), picture.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  report(state, picture.size(), side);
}

// Each iteration constructs and destroys a new buffer, so the gap to `BM_memcpy` is the cost of
// allocation.
void BM_copyToNewBuffer(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const BitmapBytes picture = randomPicture(side, 1);
  for (auto _ : state) {
    BitmapBytes copy = picture;
    benchmark::DoNotOptimize(copy.data());
  }
  report(state, picture.size(), side);
}

// Every operation gets the same seed-2 picture. Its result is built and destroyed inside the loop,
// so the result's allocation is part of the timed work.
void runOp(benchmark::State& state, const std::function<OpResult(const BitmapBytes&)>& op) {
  const int side = static_cast<int>(state.range(0));
  const BitmapBytes picture = randomPicture(side, 2);
  for (auto _ : state) {
    OpResult result = op(picture);
    benchmark::DoNotOptimize(result->data());
  }
  report(state, picture.size(), side);
}

void BM_toGray(benchmark::State& s) {
  runOp(s, kelvaro::bitmap::toGray);
}
void BM_brighter(benchmark::State& s) {
  runOp(s, [](const BitmapBytes& p) { return kelvaro::bitmap::adjustBrightness(p, 1); });
}
void BM_darker(benchmark::State& s) {
  runOp(s, [](const BitmapBytes& p) { return kelvaro::bitmap::adjustBrightness(p, 2); });
}
void BM_invert(benchmark::State& s) {
  runOp(s, kelvaro::bitmap::invertColours);
}
void BM_mirror(benchmark::State& s) {
  runOp(s, kelvaro::bitmap::mirrorLeftRight);
}
void BM_flip(benchmark::State& s) {
  runOp(s, kelvaro::bitmap::flipTopBottom);
}
void BM_rotate(benchmark::State& s) {
  runOp(s, kelvaro::bitmap::rotateQuarter);
}
void BM_blur(benchmark::State& s) {
  runOp(s, kelvaro::bitmap::blur3x3);
}
void BM_sharpen(benchmark::State& s) {
  runOp(s, kelvaro::bitmap::sharpen);
}

// Three seeds give base, overlay and mask different contents. Bytes are counted for the base only,
// as in the single-input runs.
void BM_blend(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const BitmapBytes base = randomPicture(side, 3);
  const BitmapBytes overlay = randomPicture(side, 4);
  const BitmapBytes mask = randomPicture(side, 5);
  for (auto _ : state) {
    OpResult result = kelvaro::bitmap::blendThroughMask(base, overlay, mask);
    benchmark::DoNotOptimize(result->data());
  }
  report(state, base.size(), side);
}

// Seeds 3 and 5 give the same picture and mask that `BM_blend` uses as base and mask.
void BM_multiply(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const BitmapBytes picture = randomPicture(side, 3);
  const BitmapBytes mask = randomPicture(side, 5);
  for (auto _ : state) {
    OpResult result = kelvaro::bitmap::multiplyByMask(picture, mask);
    benchmark::DoNotOptimize(result->data());
  }
  report(state, picture.size(), side);
}

// A pump shaped like the GUI's: an inline counter, and a clock read every 256
// calls (the GUI would then run its event loop if 5 ms had passed).
struct ClockCheckingPump {
  unsigned calls = 0;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  void operator()() {
    // `(++calls & 255u) == 0` holds on calls 256, 512 and so on, so the clock is read once per 256
    // calls.
    if ((++calls & 255u) == 0) {
      const auto now = std::chrono::steady_clock::now();
      // `last` moves forward only when more than 5 ms have passed since it was last set.
      if (now - last > std::chrono::milliseconds(5)) last = now;
      // Keeps the clock read and the comparison from being optimised away.
      benchmark::DoNotOptimize(last);
    }
  }
};

void BM_blendClockPump(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const BitmapBytes base = randomPicture(side, 3);
  const BitmapBytes overlay = randomPicture(side, 4);
  const BitmapBytes mask = randomPicture(side, 5);
  // The pump is declared outside the loop, so its call count and `last` carry over from one
  // iteration to the next.
  ClockCheckingPump pump;
  for (auto _ : state) {
    OpResult result = kelvaro::bitmap::blendThroughMask(base, overlay, mask, pump);
    benchmark::DoNotOptimize(result->data());
  }
  report(state, base.size(), side);
}

void BM_blendFunctionPump(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const BitmapBytes base = randomPicture(side, 3);
  const BitmapBytes overlay = randomPicture(side, 4);
  const BitmapBytes mask = randomPicture(side, 5);
  ClockCheckingPump clock;
  // Wrapping the same functor in `std::function` puts a type-erased call on every pump call, to
  // compare with the inline functor in `BM_blendClockPump`.
  const std::function<void()> pump = [&clock] { clock(); };
  for (auto _ : state) {
    OpResult result = kelvaro::bitmap::blendThroughMask(base, overlay, mask, pump);
    benchmark::DoNotOptimize(result->data());
  }
  report(state, base.size(), side);
}

// Every benchmark below runs once with a 1024 side and once with a 64 side.
#define KELVARO_SIZES Arg(1024)->Arg(64)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_memcpy)->KELVARO_SIZES;
BENCHMARK(BM_copyToNewBuffer)->KELVARO_SIZES;
BENCHMARK(BM_toGray)->KELVARO_SIZES;
BENCHMARK(BM_brighter)->KELVARO_SIZES;
BENCHMARK(BM_darker)->KELVARO_SIZES;
BENCHMARK(BM_invert)->KELVARO_SIZES;
BENCHMARK(BM_mirror)->KELVARO_SIZES;
BENCHMARK(BM_flip)->KELVARO_SIZES;
BENCHMARK(BM_rotate)->KELVARO_SIZES;
BENCHMARK(BM_blur)->KELVARO_SIZES;
BENCHMARK(BM_sharpen)->KELVARO_SIZES;
BENCHMARK(BM_blend)->KELVARO_SIZES;
BENCHMARK(BM_multiply)->KELVARO_SIZES;
BENCHMARK(BM_blendClockPump)->KELVARO_SIZES;
BENCHMARK(BM_blendFunctionPump)->KELVARO_SIZES;

}  // namespace
