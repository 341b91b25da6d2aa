/*
 * Two helpers shared by the map sinks: a read-only test built on the owner's write permission and
 * on writability, and a conversion of a file error into a map error.
 */
#include "output/map_files.h"

#include <QFileInfo>

namespace kelvaro::output {

bool isReadOnly(const QString& path) {
  const QFileInfo info(path);
  return !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable();
}

map::MapError fileOperationError(map::MapErrorCode code, const QString& file,
                                 const runtime::FileError& error) {
  return map::MapError{
      code, (runtime::shownName(file) + QStringLiteral(": ") + error.systemReason).toStdString()};
}

}  // namespace kelvaro::output
