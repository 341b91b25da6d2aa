// Start-up time: from process start to the main window's first paint. The
// program quits right after painting, so the wall time of a whole run bounds
// the start-up from above. Uses the display of the session (xvfb-run) or,
// without one, Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

static void BM_StartToFirstPaint(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char program[] = KELVARO_APP_PATH;
  char flag[] = "--exit-after-first-paint";
  char* argv[] = {program, flag, nullptr};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start kelvaro");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("kelvaro did not exit cleanly");
      return;
    }
    state.SetIterationTime(elapsed.count());
  }
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
