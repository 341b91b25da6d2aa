// The whole export of all 28 kinds from a built board, beside the 28 sizing
// and filling pairs of PicConv calls that it cannot do without. The gap is
// the job's own cost: snapshots, the temporary BMPs in the private folder,
// reading them back and writing each BLP through a temporary name.
//
// `bench_export --write-pictures DIR COUNT SIDE` writes COUNT photograph-like
// JPEG pictures of SIDE by SIDE pixels for make_parallel.sh and exits.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "compose/composite.h"
#include "compose/import.h"
#include "blp/piclib.h"
#include "export/export_job.h"
#include "runtime/offscreen.h"
#include "variants/catalogue.h"
#include "variants/previews.h"

using namespace kelvaro;

namespace {

// Smooth colour fields, hard edges and fine texture, so JPEG works as hard as on a photograph.
QImage photoLike(int side, int seed) {
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      const double u = double(x) / side, v = double(y) / side;
      const int texture = ((x * 7 + y * 13 + seed * 31) * 2654435761u >> 27) & 15;
      const int r = int(128 + 100 * std::sin(6 * u + seed)) + texture;
      const int g = int(128 + 100 * std::cos(5 * v - seed)) - texture;
      const int b = (u - 0.5) * (u - 0.5) + (v - 0.4) * (v - 0.4) < 0.05 ? 220 : 40 + texture * 4;
      line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), b);
    }
  }
  return image;
}

struct BuiltBoard {
  runtime::Board board;
  runtime::ScriptedDialogs dialogs;
  runtime::CollectedMessages messages;
  runtime::SystemClock clock;
  runtime::Runtime rt{board, {&dialogs, &messages, nullptr, nullptr, &clock, nullptr}};
  QTemporaryDir folder;

  BuiltBoard() {
    const QString picture = folder.filePath("picture.png");
    photoLike(256, 1).save(picture);
    compose::importPath(rt, compose::ImportTarget::Single, picture);
    compose::composePreliminary(rt);
    variants::buildPreviews(rt);
    rt.state().levelFlags.fill(1);  // the level area open: all 28 kinds
  }
};

BuiltBoard& builtBoard() {
  static BuiltBoard board;
  return board;
}

void BM_ExportAll28(benchmark::State& state) {
  BuiltBoard& b = builtBoard();
  for (auto _ : state) {
    b.dialogs.push(b.folder.filePath("icon"));
    const exporting::ExportReport report =
        exporting::runExportJob(b.rt);
    if (report.written.size() != 28) state.SkipWithError("export incomplete");
    state.PauseTiming();
    QDir(report.outputFolder).removeRecursively();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ExportAll28)->Unit(benchmark::kMillisecond);

// The same export with a budget of two thirds of the smallest kind's file at quality 85, so
// every kind is searched for the quality that fits; "encodes/kind" counts the encodes.
void BM_ExportAll28WithinBudget(benchmark::State& state) {
  BuiltBoard& b = builtBoard();
  std::size_t smallest = std::numeric_limits<std::size_t>::max();
  for (const variants::IconVariant& kind : variants::catalogue()) {
    const runtime::Bytes bmp = b.rt.snapshotCanvas(kind.previewCanvas);
    const auto length = static_cast<std::int32_t>(bmp.size());
    smallest = std::min(smallest, std::size_t(PicConv(2, bmp.data(), length, nullptr, 0, 85)));
  }
  const std::size_t budget = smallest * 2 / 3;
  b.rt.state().maxFileBytes = std::int64_t(budget);
  std::int64_t sizings = 0;
  const exporting::Encoder real = output::builtInEncoder();
  const exporting::Encoder counting = [&sizings, real](const bitmap::BitmapBytes& picture, int q) {
    ++sizings;
    return real(picture, q);
  };
  for (auto _ : state) {
    b.dialogs.push(b.folder.filePath("icon"));
    const exporting::ExportReport report = exporting::runExportJob(b.rt, counting);
    if (report.written.size() != 28) state.SkipWithError("a kind did not fit");
    state.PauseTiming();
    QDir(report.outputFolder).removeRecursively();
    state.ResumeTiming();
  }
  b.rt.state().maxFileBytes.reset();
  state.counters["budget"] = double(budget);
  state.counters["encodes/kind"] = double(sizings) / (28.0 * double(state.iterations()));
}
BENCHMARK(BM_ExportAll28WithinBudget)->Unit(benchmark::kMillisecond);

void BM_PicConvPairs28(benchmark::State& state) {
  BuiltBoard& b = builtBoard();
  std::vector<runtime::Bytes> snapshots;
  for (const variants::IconVariant& kind : variants::catalogue())
    snapshots.push_back(b.rt.snapshotCanvas(kind.previewCanvas));
  for (auto _ : state) {
    for (const runtime::Bytes& bmp : snapshots) {
      const auto length = static_cast<std::int32_t>(bmp.size());
      const std::int32_t size = PicConv(2, bmp.data(), length, nullptr, 0, 85);
      std::vector<std::uint8_t> blp(static_cast<std::size_t>(size), 0);
      benchmark::DoNotOptimize(PicConv(2, bmp.data(), length, blp.data(), 0, 85));
    }
  }
}
BENCHMARK(BM_PicConvPairs28)->Unit(benchmark::kMillisecond);

// The snapshots alone: the part of the job that is neither converter nor files.
void BM_Snapshots28(benchmark::State& state) {
  BuiltBoard& b = builtBoard();
  for (auto _ : state) {
    for (const variants::IconVariant& kind : variants::catalogue())
      benchmark::DoNotOptimize(b.rt.snapshotCanvas(kind.previewCanvas));
  }
}
BENCHMARK(BM_Snapshots28)->Unit(benchmark::kMillisecond);

int writePictures(const QString& folder, int count, int side) {
  QDir().mkpath(folder);
  for (int i = 0; i < count; ++i) {
    if (!photoLike(side, i).save(
            QDir(folder).filePath(QStringLiteral("picture%1.jpg").arg(i, 3, 10, QLatin1Char('0'))),
            "JPG", 90))
      return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "--write-pictures") == 0) {
    return writePictures(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
