// Import of a 1024 by 1024 PNG and JPEG through the import handler, beside a
// bare QImage load of the same file (target: within 1.5 times); the compose
// button in Mode A with the GUI pump on 64 by 64 pictures (target: under
// 5 ms); a 64 by 64 blend with the GUI pump beside a no-op pump (target:
// under 1 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <memory>

#include "bitmap/composite.h"
#include "compose/composite.h"
#include "compose/import.h"
#include "runtime/gui_pump.h"
#include "runtime/offscreen.h"
#include "runtime/runtime.h"

using namespace kelvaro;

namespace {

using Harness = runtime::OffscreenSession;

struct Fixtures {
  QTemporaryDir dir;
  QString png, jpeg;
};
Fixtures* fixtures = nullptr;

// Photo-like content: smooth gradients with fine detail, so both codecs work
// as hard as on a real picture.
QImage photo(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      const int detail = ((x * 7919) ^ (y * 104729)) & 31;
      line[x] = qRgb((x / 4 + detail) & 255, (y / 4 + detail) & 255, ((x + y) / 8 + detail) & 255);
    }
  }
  return image;
}

void makeFixtures() {
  fixtures = new Fixtures;
  const QImage picture = photo(1024);
  fixtures->png = fixtures->dir.filePath("photo.png");
  fixtures->jpeg = fixtures->dir.filePath("photo.jpg");
  QImageWriter(fixtures->png, "png").write(picture);
  QImageWriter jpeg(fixtures->jpeg, "jpg");
  jpeg.setQuality(90);
  jpeg.write(picture);
}

// Argument 0: the PNG, 1: the JPEG; the label says which.
const QString& fileOf(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "png" : "jpeg");
  return state.range(0) == 0 ? fixtures->png : fixtures->jpeg;
}

// From the click (the path chosen) to the picture on the canvas.
void BM_Import(benchmark::State& state) {
  Harness h;
  const QString& file = fileOf(state);
  for (auto _ : state) {
    const bool ok = compose::importPath(h.rt, compose::ImportTarget::Background, file);
    benchmark::DoNotOptimize(ok);
  }
  if (!h.messages.errors.isEmpty()) state.SkipWithError("import failed");
}
BENCHMARK(BM_Import)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The same, and the canvas's 64 by 64 look rendered as a view would paint it.
void BM_ImportAndShow(benchmark::State& state) {
  Harness h;
  const QString& file = fileOf(state);
  for (auto _ : state) {
    compose::importPath(h.rt, compose::ImportTarget::Background, file);
    benchmark::DoNotOptimize(h.rt.snapshotCanvas(controls::kBackgroundCanvas));
  }
}
BENCHMARK(BM_ImportAndShow)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_BareQImageLoad(benchmark::State& state) {
  const QString& file = fileOf(state);
  for (auto _ : state) {
    QImage image(file);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_BareQImageLoad)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_ComposeModeA(benchmark::State& state) {
  Harness h;
  h.board.setPicture(controls::kBackgroundCanvas, runtime::encodeBmp24(photo(64)));
  h.board.setPicture(controls::kOverlayCanvas, runtime::encodeBmp24(photo(64).mirrored(true, false)));
  h.board.setCheck(controls::kModeARadio, 1);
  h.board.setSelection(controls::kGradientCombo, 2);
  compose::selectGradient(h.rt);
  for (auto _ : state) compose::composePreliminary(h.rt);
}
BENCHMARK(BM_ComposeModeA)->Unit(benchmark::kMicrosecond);

struct BlendInputs {
  bitmap::BitmapBytes base = runtime::encodeBmp24(photo(64));
  bitmap::BitmapBytes overlay = runtime::encodeBmp24(photo(64).mirrored(true, true));
  bitmap::BitmapBytes mask =
      runtime::encodeBmp24(photo(64).convertToFormat(QImage::Format_Grayscale8));
};

void BM_Blend64_GuiPump(benchmark::State& state) {
  const BlendInputs in;
  runtime::CoreEventPump events;
  runtime::SystemClock clock;
  for (auto _ : state) {
    runtime::GuiPump pump(events, clock, in.base.size() - bitmap::kHeaderSize);
    benchmark::DoNotOptimize(
        bitmap::blendThroughMask(in.base, in.overlay, in.mask, [&pump] { pump(); }));
  }
}
BENCHMARK(BM_Blend64_GuiPump)->Unit(benchmark::kMicrosecond);

void BM_Blend64_NoPump(benchmark::State& state) {
  const BlendInputs in;
  for (auto _ : state)
    benchmark::DoNotOptimize(bitmap::blendThroughMask(in.base, in.overlay, in.mask));
}
BENCHMARK(BM_Blend64_NoPump)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QGuiApplication app(argc, argv);
  makeFixtures();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete fixtures;
  return 0;
}
