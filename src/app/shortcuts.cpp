/*
 * Holds the keyboard shortcut table and reads it. Each row ties a command to the place it works
 * in, its keys as a semicolon-separated string, and the text that names it. shortcuts gives the
 * whole table, shortcutFor finds one command's row, keysOf parses the key string into sequences,
 * and keysText formats them for display.
 */
#include "app/shortcuts.h"

#include <QStringList>

#include "system/texts.h"

namespace kelvaro::app {
namespace {

using P = ShortcutPlace;

// clang-format off
constexpr Shortcut kShortcuts[] = {
    {Command::Undo,         P::MainWindow, "Ctrl+Z",               texts::kUndoItem},
    {Command::Redo,         P::MainWindow, "Ctrl+Y; Ctrl+Shift+Z", texts::kRedoItem},
    {Command::CopyPicture,  P::MainWindow, "Ctrl+C",               texts::kCopyItem},
    {Command::PastePicture, P::MainWindow, "Ctrl+V",               texts::kPasteItem},
    {Command::OpenPicture,  P::MainWindow, "Ctrl+O",               texts::kOpenItem},
    {Command::Help,         P::MainWindow, "F1",                   texts::kHelpItem},
    {Command::ViewIcon,     P::Preview,    "Return; Enter",        texts::kViewIconShortcut},
    {Command::ZoomIn,       P::IconView,   "+; =",                 texts::kZoomInShortcut},
    {Command::ZoomOut,      P::IconView,   "-",                    texts::kZoomOutShortcut},
    {Command::CopyIcon,     P::IconView,   "Ctrl+C",               texts::kCopyIconShortcut},
    {Command::CopyGamePath, P::IconView,   "Ctrl+Shift+C",         texts::kCopyPathShortcut},
    {Command::SaveIcon,     P::IconView,   "Ctrl+S",               texts::kSaveIconShortcut},
    {Command::CloseView,    P::IconView,   "Esc",                  texts::kCloseViewShortcut},
};
// clang-format on

}  // namespace

std::span<const Shortcut> shortcuts() {
  return kShortcuts;
}

const Shortcut& shortcutFor(Command command) {
  for (const Shortcut& row : kShortcuts) {
    if (row.command == command) return row;
  }
  // A command with no row falls back to the first row, Undo, rather than failing.
  return kShortcuts[0];  // every command has its row; the table test sees to it
}

QList<QKeySequence> keysOf(const Shortcut& shortcut) {
  // listFromString splits the string at "; ", so "Ctrl+Y; Ctrl+Shift+Z" gives two sequences.
  return QKeySequence::listFromString(QString::fromLatin1(shortcut.keys));
}

QString keysText(const Shortcut& shortcut) {
  QStringList keys;
  // NativeText writes each sequence as the platform shows keys, and several sequences are joined
  // with commas, so on Windows the Redo row reads "Ctrl+Y, Ctrl+Shift+Z".
  for (const QKeySequence& key : keysOf(shortcut)) keys << key.toString(QKeySequence::NativeText);
  return keys.join(QStringLiteral(", "));
}

}  // namespace kelvaro::app
