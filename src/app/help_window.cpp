/*
 * Builds the frameless help dialog: the help picture fills its top, and the shortcut table sits
 * below it as rich text, with the window sized to fit that list. The close button asks the runtime
 * to destroy the help window rather than closing the dialog itself.
 */
#include "app/help_window.h"

#include <QLabel>
#include <QPainter>

#include "app/lifecycle.h"
#include "app/shortcuts.h"
#include "app/widgets.h"
#include "system/language.h"
#include "system/texts.h"

namespace kelvaro::app {
namespace {

constexpr int kWidth = 400;
constexpr int kPictureHeight = 300;
constexpr int kListMargin = 12;

// The shortcut table as two columns, keys and what they do.
QString shortcutList() {
  QString rows;
  for (const Shortcut& row : shortcuts()) {
    // Both cells are HTML-escaped, so a key such as < or & shows literally; the finished rows then
    // go into the table as they are.
    rows += QStringLiteral("<tr><td style='padding-right:12px'><b>%1</b></td><td>%2</td></tr>")
                .arg(keysText(row).toHtmlEscaped(), runtime::translated(row.text).toHtmlEscaped());
  }
  return QStringLiteral("<p><b>%1</b></p><table>%2</table>")
      .arg(runtime::translated(texts::kShortcutsTitle).toHtmlEscaped(), rows);
}

}  // namespace

HelpWindow::HelpWindow(runtime::Runtime& rt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      background_(assetPixmap("window/help-background.png")) {
  setWindowTitle(runtime::translated(texts::kHelpCaption));
  // The keys go below the help picture, on white.
  auto* keys = new QLabel(shortcutList(), this);
  keys->setObjectName(QStringLiteral("shortcutList"));
  keys->setTextFormat(Qt::RichText);
  keys->move(kListMargin, kPictureHeight);
  keys->setFixedWidth(kWidth - 2 * kListMargin);
  keys->adjustSize();
  // adjustSize gives the wrapped list's height at its fixed width, so a list 150 high makes the
  // window 300 + 150 + 12 = 462 tall.
  setFixedSize(kWidth, kPictureHeight + keys->height() + kListMargin);
  auto* close =
      new ImageButton(assetPixmap("window/button-close-normal.png"),
                      QStringLiteral("window/button-close-hover.png"), PressedLook::Normal, this);
  // The help window's close button is named like the main window's.
  close->setObjectName(runtime::toQString(controls::kCloseButton.layoutName()));
  close->setGeometry(368, 1, 30, 30);
  connect(close, &QAbstractButton::clicked, this, [&rt] { closeHelpWindow(rt); });
}

void HelpWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // White first, so the area below the picture stays white, and so does the whole window when the
  // asset failed to load.
  painter.fillRect(rect(), Qt::white);
  if (!background_.isNull()) {
    painter.drawPixmap(0, 0, background_);
  }
}

}  // namespace kelvaro::app
