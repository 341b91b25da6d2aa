// buildPreviews with the GUI pump on an offscreen board, beside the twelve
// bare mask multiplications it performs.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bitmap/ops.h"
#include "runtime/offscreen.h"
#include "variants/previews.h"

using namespace kelvaro;

namespace {

// A 64x64 picture whose three channels follow different formulas of x and y, so the work runs on
// varied pixels rather than one flat colour; it is handed over as 24-bit BMP bytes.
runtime::Bytes photoLike() {
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb((x * 5 + y) % 256, (y * 3) % 256, (x * y) % 256));
  return runtime::encodeBmp24(image);
}

void BM_BuildPreviewsWithGuiPump(benchmark::State& state) {
  runtime::Board board;
  runtime::CoreEventPump pump;
  runtime::SystemClock clock;
  // Only the event pump and clock slots are filled; the other four services are null.
  runtime::Runtime rt(board, {nullptr, nullptr, nullptr, &pump, &clock, nullptr});
  board.setPicture(controls::kWorkingCanvas, photoLike());
  for (auto _ : state) variants::buildPreviews(rt);
}
BENCHMARK(BM_BuildPreviewsWithGuiPump)->Unit(benchmark::kMillisecond);

void BM_TwelveBareMaskMultiplications(benchmark::State& state) {
  runtime::Board board;
  runtime::Runtime rt(board, {});
  board.setPicture(controls::kWorkingCanvas, photoLike());
  // Both snapshots are taken once before the timed loop, so only the multiplications are measured.
  const runtime::Bytes picture = rt.snapshotCanvas(controls::kWorkingCanvas);
  const runtime::Bytes mask = rt.snapshotCanvas(controls::kDisbtnMaskCanvas);
  for (auto _ : state) {
    // DoNotOptimize keeps each product from being discarded as unused.
    for (int i = 0; i < 12; ++i) benchmark::DoNotOptimize(bitmap::multiplyByMask(picture, mask));
  }
}
BENCHMARK(BM_TwelveBareMaskMultiplications)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The platform is set before QGuiApplication is built, so the GUI runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
