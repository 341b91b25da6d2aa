/*
 * Mounts a tmpfs over a folder by running the mount program, but only when the effective user is
 * root. The constructor records whether the mount succeeded, and only then do the destructor
 * unmount it and remountReadOnly act.
 */
#include "scratch_mount.h"

#include <unistd.h>

#include <QProcess>
#include <QStringList>

namespace kelvaro::testing {
namespace {

// Fails on a ten-second timeout, a crash or a nonzero exit code alike.
bool run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

}  // namespace

ScratchMount::ScratchMount(const QString& folder, const QString& options) : folder_(folder) {
  if (!runningAsRoot()) return;
  QStringList args{"-t", "tmpfs"};
  if (!options.isEmpty()) args << "-o" << options;
  mounted_ = run("mount", args << "tmpfs" << folder);
}

ScratchMount::~ScratchMount() {
  if (mounted_) run("umount", {folder_});
}

bool ScratchMount::remountReadOnly() {
  return mounted_ && run("mount", {"-o", "remount,ro", folder_});
}

bool ScratchMount::runningAsRoot() {
  return ::geteuid() == 0;
}

}  // namespace kelvaro::testing
