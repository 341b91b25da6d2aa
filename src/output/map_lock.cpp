#include "output/map_lock.h"

#include <QFile>

#include "system/files.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvaro::output {
namespace {

constexpr std::intptr_t kNone = -1;

const map::MapError kLocked{map::MapErrorCode::Locked, {}};

}  // namespace

#ifdef _WIN32
// Rule: opened sharing reading only, the map cannot be opened for writing,
// renamed or deleted by anyone else while we hold it, and the open fails
// when someone already has it open for writing.
Result<MapLock, map::MapError> MapLock::take(const QString& path) {
  const std::wstring wide = runtime::toPath(path).wstring();
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_SHARING_VIOLATION) return fail(kLocked);
    return fail(map::MapError{map::MapErrorCode::NotFound, {}});
  }
  return MapLock(reinterpret_cast<std::intptr_t>(handle));
}

bool MapLock::stillGuards(const QString&) const {
  return handle_ != kNone;
}

void MapLock::yieldForReplace() {
  release();
}

void MapLock::release() {
  if (handle_ != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
}
#else
// Rule: an exclusive flock keeps out every other run of ours; a record lock
// that another process holds on the map (as Windows programs under wine
// take) refuses it too.
Result<MapLock, map::MapError> MapLock::take(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(map::MapError{map::MapErrorCode::NotFound, {}});
  MapLock lock(fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(kLocked);
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return fail(kLocked);
  return lock;
}

bool MapLock::stillGuards(const QString& path) const {
  struct stat held {
  }, named{};
  return handle_ != kNone && ::fstat(int(handle_), &held) == 0 &&
         ::stat(QFile::encodeName(path).constData(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

void MapLock::yieldForReplace() {}

void MapLock::release() {
  if (handle_ != kNone) ::close(int(handle_));  // the flock goes with the descriptor
  handle_ = kNone;
}
#endif

MapLock::MapLock(MapLock&& other) noexcept : handle_(other.handle_) {
  other.handle_ = kNone;
}
MapLock::~MapLock() {
  release();
}

}  // namespace kelvaro::output
