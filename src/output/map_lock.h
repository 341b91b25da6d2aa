// A map held for the time of one write, so that two writers never take the
// same map at once, and a map another program holds is refused rather than
// changed under it.
#pragma once

#include <QString>

#include "common/result.h"
#include "map/map_error.h"

namespace kelvaro::output {

class MapLock {
 public:
  // Locked when another program holds the map: another run of ours (which
  // locks it the same way), or a program holding a lock on it (Linux), or
  // one that has it open for writing (Windows).
  static Result<MapLock, map::MapError> take(const QString& path);

  MapLock(MapLock&& other) noexcept;
  MapLock& operator=(MapLock&&) = delete;
  ~MapLock();

  // Whether `path` still names the file that was locked: another writer
  // could have renamed a new map there just before we took the lock.
  bool stillGuards(const QString& path) const;
  // Called just before the new map is renamed over the locked one: Windows
  // replaces no file that is open, so the lock ends there; elsewhere it is
  // kept until the rename is done, and ends with the object.
  void yieldForReplace();

 private:
  explicit MapLock(std::intptr_t handle) : handle_(handle) {}
  void release();
  std::intptr_t handle_;  // a descriptor, or a Windows handle
};

}  // namespace kelvaro::output
