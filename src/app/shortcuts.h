// Every keyboard shortcut of the window, in one table: the main window and
// the enlarged view make their shortcuts from it, and the help window lists
// it, so the list cannot drift from the keys that work.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <span>

namespace kelvaro::app {

enum class Command {
  Undo,
  Redo,
  CopyPicture,
  PastePicture,
  OpenPicture,
  Help,
  ViewIcon,  // on a focused preview canvas, as its double-click
  ZoomIn,
  ZoomOut,
  CopyIcon,
  CopyGamePath,
  SaveIcon,
  CloseView,
};

// Where the keys act: the main window, a focused preview, the enlarged view.
enum class ShortcutPlace { MainWindow, Preview, IconView };

struct Shortcut {
  Command command;
  ShortcutPlace place;
  const char* keys;  // portable text, "; " between equal keys: "Ctrl+Y; Ctrl+Shift+Z"
  const char* text;  // untranslated description
};

std::span<const Shortcut> shortcuts();
const Shortcut& shortcutFor(Command command);
QList<QKeySequence> keysOf(const Shortcut& shortcut);
// "Ctrl+Y; Ctrl+Shift+Z" as this platform writes its keys.
QString keysText(const Shortcut& shortcut);

}  // namespace kelvaro::app
