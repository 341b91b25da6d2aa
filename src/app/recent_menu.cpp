/*
 * Builds the recent-pictures submenu. entryText picks each entry's label by its import target.
 * fillRecentMenu clears the menu and adds one item per remembered picture, and each item's action
 * repeats that import, clears the previews and then runs the caller's callback.
 */
#include "app/recent_menu.h"

#include <QDir>

#include "compose/recent_pictures.h"
#include "compose/undo.h"
#include "system/language.h"
#include "system/texts.h"
#include "variants/previews.h"

namespace kelvaro::app {
namespace {

const char* entryText(compose::ImportTarget target) {
  switch (target) {
    case compose::ImportTarget::Background:
      return texts::kRecentBackground;
    case compose::ImportTarget::Overlay:
      return texts::kRecentOverlay;
    case compose::ImportTarget::Single:
      break;
  }
  // Single, and any value outside the named targets, get the single-picture text.
  return texts::kRecentSingle;
}

}  // namespace

void fillRecentMenu(QMenu* menu, runtime::Runtime& rt, const std::function<void()>& imported) {
  menu->clear();
  const compose::RecentPictures recent = compose::recentPictures(rt);
  if (recent.entries().empty()) {
    menu->addAction(runtime::translated(texts::kRecentNone))->setEnabled(false);
    return;
  }
  for (const compose::RecentPicture& entry : recent.entries()) {
    const QString text =
        runtime::translated(entryText(entry.target)).arg(QDir::toNativeSeparators(entry.path));
    QAction* item = menu->addAction(text);
    item->setEnabled(entry.isAvailable());
    // The entry and the callback are captured by value, so the item keeps them after this call
    // returns; rt is captured by reference and must outlive the menu.
    QObject::connect(item, &QAction::triggered, menu, [&rt, entry, imported] {
      compose::recordingPictures(rt, [&] { compose::importPath(rt, entry.target, entry.path); });
      variants::clearPreviews(rt);
      if (imported) imported();
    });
  }
}

}  // namespace kelvaro::app
