// Peak memory and time of `kelvaro-cli make` on 16384 by 16384 pictures (PNG
// 1-bit and RGB, JPEG, BMP), each made by a child process whose peak resident
// set (ru_maxrss) and wall time are the counters. Every picture we accept
// must be made within 300 MB a process. The fixtures are written once per
// run, row by row, into a temporary folder (KELVARO_BENCH_PICTURES names a
// folder to keep them between runs instead).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "large_pictures.h"

extern char** environ;

using namespace kelvaro;
using bench::LargeKind;

namespace {

constexpr int kSide = 16384;
constexpr double kBudgetMiB = 300;

struct ChildRun {
  int exitCode = -1;
  double seconds = 0;     // wall time
  double cpuSeconds = 0;  // user and system time of the command and its workers
  double peakMiB = 0;     // of the largest process: the command or one of its workers
};

// Runs kelvaro-cli with `args`, its output to nowhere.
ChildRun runCli(const QStringList& args) {
  std::vector<QByteArray> storage{QByteArray(KELVARO_CLI_PATH)};
  for (const QString& arg : args) storage.push_back(arg.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ChildRun run;
  QElapsedTimer timer;
  timer.start();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
      run.exitCode = WEXITSTATUS(status);
      // Linux counts the workers the command waited for in its own figures:
      // ru_maxrss is the largest of them all.
      run.peakMiB = double(usage.ru_maxrss) / 1024.0;
      auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
      run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
  }
  run.seconds = double(timer.nsecsElapsed()) / 1e9;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

class Pictures {
 public:
  Pictures() {
    const QString kept = qEnvironmentVariable("KELVARO_BENCH_PICTURES");
    folder_ = kept.isEmpty() ? scratch_.path() : kept;
    QDir().mkpath(folder_);
  }
  QString folder() const { return folder_; }

  // The fixture of `kind`, written on first use; empty when it cannot be written.
  QString path(LargeKind kind) {
    const QString file = QDir(folder_).filePath(
        QStringLiteral("%1-%2%3").arg(bench::nameOf(kind)).arg(kSide).arg(bench::suffixOf(kind)));
    if (!QFileInfo::exists(file) && !bench::writeLargePicture(file, kind, kSide)) return {};
    return file;
  }

 private:
  QTemporaryDir scratch_;
  QString folder_;
};

std::unique_ptr<Pictures> pictures;

void report(benchmark::State& state, const ChildRun& run, const char* label) {
  state.SetLabel(label);
  if (run.exitCode != 0) state.SkipWithError("kelvaro-cli make failed");
  state.SetIterationTime(run.seconds);
  state.counters["peak_MiB"] = run.peakMiB;
  state.counters["seconds"] = run.seconds;
  state.counters["cpu_seconds"] = run.cpuSeconds;
  state.counters["within_300MB"] = run.peakMiB <= kBudgetMiB ? 1 : 0;
}

// One picture of each kind through the whole pipeline, one kind exported.
void BM_MakeLarge(benchmark::State& state) {
  const auto kind = static_cast<LargeKind>(state.range(0));
  const QString picture = pictures->path(kind);
  if (picture.isEmpty()) {
    state.SkipWithError("cannot write the fixture");
    return;
  }
  const QString out = QDir(pictures->folder()).filePath("out");
  for (auto _ : state) {
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    report(state, runCli({"make", picture, "-o", out, "--kinds", "type"}), bench::nameOf(kind));
  }
}
BENCHMARK(BM_MakeLarge)
    ->DenseRange(int(LargeKind::Png1Bit), int(LargeKind::Bmp24Bit))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Four 1-bit PNGs made by four workers at once (-j 4): each worker within the
// budget, whatever the others hold.
void BM_MakeLargeFourWorkers(benchmark::State& state) {
  const QString picture = pictures->path(LargeKind::Png1Bit);
  if (picture.isEmpty()) {
    state.SkipWithError("cannot write the fixture");
    return;
  }
  QStringList args{"make"};
  for (int i = 0; i < 4; ++i) {
    const QString copy = QDir(pictures->folder()).filePath(QStringLiteral("copy%1.png").arg(i));
    if (!QFileInfo::exists(copy)) QFile::copy(picture, copy);
    args << copy;
  }
  const QString out = QDir(pictures->folder()).filePath("out");
  args << "-o" << out << "--kinds"
       << "type"
       << "-j"
       << "4";
  for (auto _ : state) {
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    report(state, runCli(args), "png-1bit x4");
  }
}
BENCHMARK(BM_MakeLargeFourWorkers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pictures = std::make_unique<Pictures>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pictures.reset();
  return 0;
}
