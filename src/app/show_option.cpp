/*
 * Maps the --show word to a widget opened over the main window: the help window, the window's
 * first direct QMenu child popped up, or the enlarged view of the catalogue icon whose preview
 * name matches. Any other word reports why on stderr and returns null.
 */
#include "app/show_option.h"

#include <QMenu>
#include <cstdio>

#include "app/icon_view.h"
#include "variants/catalogue.h"

namespace kelvaro::app {

QWidget* showForScreenshot(Shell& shell, const QString& what) {
  MainWindow& window = shell.mainWindow();
  if (what == QLatin1String("help")) {
    shell.loadWindow(runtime::WindowId::Help, false);
    return shell.helpWindow();
  }
  if (what == QLatin1String("menu")) {
    auto* menu = window.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    if (menu == nullptr) return nullptr;
    menu->popup(window.mapToGlobal(QPoint(300, 10)));
    return menu;
  }
  for (const variants::IconVariant& variant : variants::catalogue()) {
    if (variants::previewName(variant) != what) continue;
    // The first matching name decides: a null view is reported and ends the search.
    if (QWidget* view = openIconView(shell.runtime(), variant, &window)) return view;
    std::fprintf(stderr, "kelvaro: --show %s: no icon built yet (add --press compose,build)\n",
                 qPrintable(what));
    return nullptr;
  }
  std::fprintf(stderr, "kelvaro: --show %s names no window (help, menu or a preview name)\n",
               qPrintable(what));
  return nullptr;
}

}  // namespace kelvaro::app
