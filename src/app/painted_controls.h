// Group boxes, labels and shape boxes: the window paints them itself, over
// its background and under its widgets. They take no input and show only a
// text from the board, so a widget each would only cost the start-up its
// creation, polish and paint event.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include "runtime/control_ids.h"

namespace kelvaro::app {

// One control as the window paints it.
struct PaintedControl {
  runtime::ControlId id;
  QRect place;   // in the window
  QString text;  // a group's title or a label's text, as the board holds it
  QFont font;    // the window's font, shrunk until the text fits its place
  QRect title;   // a group's title, which breaks its frame's top edge; empty for the rest
};

// Group boxes, labels and shape boxes are painted; every other kind is a widget.
bool isPainted(runtime::ControlKind kind);

// The control showing `text`, its font shrunk until the text fits its place.
PaintedControl paintedControl(runtime::ControlId id, const QRect& place, const QString& text,
                              const QFont& windowFont);

// Where painting the control draws: its place, and the row above it that a
// group's title reaches.
QRect paintedArea(const PaintedControl& control);

void paintControl(QPainter& painter, const PaintedControl& control);

}  // namespace kelvaro::app
