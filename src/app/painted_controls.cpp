#include "app/painted_controls.h"

#include <QFontMetrics>
#include <QRegion>

#include "app/widgets.h"

namespace kelvaro::app {
namespace {

using runtime::ControlKind;

const QColor kGroupFrame(0xc8, 0xc8, 0xc8);
// The frame's top edge runs this far down, through the middle of the title.
constexpr int kGroupFrameTop = 6;
// Group titles start this far in, clear of the mode radios that sit on the
// edge of the neighbouring group, and high enough to clear the canvas borders
// below them.
constexpr int kTitleIndent = 8;

// The title's place breaks the frame; the text sits a pixel inside it.
QRect titlePlace(const QRect& group, const QString& text, const QFont& font) {
  if (text.isEmpty()) return {};
  const QFontMetrics metrics(font);
  return {group.left() + kTitleIndent, group.top() - 1, metrics.horizontalAdvance(text) + 3,
          metrics.height()};
}

// A 1-pixel frame broken where the title sits on its top edge.
void paintGroupBox(QPainter& painter, const PaintedControl& group) {
  const QRect frame = group.place.adjusted(0, kGroupFrameTop, 0, 0);
  const QRect& title = group.title;
  painter.save();
  painter.setClipRegion(QRegion(frame) - QRegion(title), Qt::IntersectClip);
  painter.setPen(kGroupFrame);
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.restore();
  painter.setFont(group.font);
  painter.setPen(group.id.entry().qcolour());
  painter.drawText(title.adjusted(1, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, group.text);
}

void paintLabel(QPainter& painter, const PaintedControl& label) {
  painter.setFont(label.font);
  painter.setPen(label.id.entry().qcolour());
  painter.drawText(label.place, Qt::AlignLeft | Qt::AlignVCenter, label.text);
}

}  // namespace

bool isPainted(ControlKind kind) {
  return kind == ControlKind::GroupBox || kind == ControlKind::Label ||
         kind == ControlKind::ShapeBox;
}

PaintedControl paintedControl(runtime::ControlId id, const QRect& place, const QString& text,
                              const QFont& windowFont) {
  const runtime::ControlEntry& row = id.entry();
  PaintedControl control{id, place, text, windowFont, {}};
  if (row.kind == ControlKind::GroupBox) {
    control.font = fittedFont(windowFont, control.text, place.width() - 2 * kTitleIndent);
    control.title = titlePlace(place, control.text, control.font);
  } else if (row.kind == ControlKind::Label) {
    control.font = fittedFont(windowFont, control.text, place.width());
  }
  return control;
}

QRect paintedArea(const PaintedControl& control) {
  return control.place.united(control.title);
}

void paintControl(QPainter& painter, const PaintedControl& control) {
  switch (control.id.entry().kind) {
    case ControlKind::GroupBox:
      paintGroupBox(painter, control);
      break;
    case ControlKind::Label:
      paintLabel(painter, control);
      break;
    case ControlKind::ShapeBox:
      painter.fillRect(control.place, control.id.entry().qcolour());
      break;
    default:
      break;
  }
}

}  // namespace kelvaro::app
