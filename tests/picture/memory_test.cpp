// The memory bound of reduced decoding: the largest PNG we accept, 16384 by
// 16384 (a gigabyte of pixels decoded whole), kept within 1024 pixels a
// side, decoded by a child process whose peak resident set (its ru_maxrss)
// stays within a few tens of MB. A correctness bound, not a timing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fixtures.h"

extern char** environ;

namespace kelvaro::picture {
namespace {

constexpr long kBudgetKiB = 64 * 1024;

struct Finished {
  int exitCode = -1;
  long peakKiB = 0;
};

Finished runChild(std::string command, std::string file, std::string number) {
  std::string program = KELVARO_DECODE_CHILD;
  char* argv[] = {program.data(), command.data(), file.data(), number.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Finished finished;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
      finished.exitCode = WEXITSTATUS(status);
      finished.peakKiB = usage.ru_maxrss;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return finished;
}

TEST(Memory, LargestPngDecodesReducedWithinAFewTensOfMegabytes) {
  constexpr int kSide = 16384;
  testing::ScratchFolder folder;
  // Rows in order need two kept rows of sums; Adam7 passes keep every kept
  // row open until the last pass: 32 bytes a kept pixel.
  for (const char* kind : {"write", "write-adam7"}) {
    const std::string file = (folder.path() / (std::string(kind) + ".png")).string();
    ASSERT_EQ(runChild(kind, file, std::to_string(kSide)).exitCode, 0);
    const Finished reduced = runChild("read", file, "1024");
    ASSERT_EQ(reduced.exitCode, 0);
    std::printf("[ peak     ] %s: %d by %d PNG (%ju bytes) kept within 1024: %ld KiB\n", kind,
                kSide, kSide, std::uintmax_t(std::filesystem::file_size(file)), reduced.peakKiB);
    EXPECT_LE(reduced.peakKiB, kBudgetKiB) << kind;
  }
}

}  // namespace
}  // namespace kelvaro::picture
