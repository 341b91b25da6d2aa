// Group boxes, labels and shape boxes: the window paints them itself, over
// its background and under its widgets. They never change while the window
// lives (their texts are the language's at start), take no input and hold no
// value, so a widget each would only cost the start-up its creation, polish
// and paint event.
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
  QString text;  // a group's title or a label's text, as the user's language shows it
  QFont font;    // the window's font, shrunk until the text fits its place
};

// Group boxes, labels and shape boxes are painted; every other kind is a widget.
bool isPainted(runtime::ControlKind kind);

PaintedControl paintedControl(runtime::ControlId id, const QRect& place, const QFont& windowFont);

void paintControl(QPainter& painter, const PaintedControl& control);

}  // namespace kelvaro::app
