// The frame of the frameless windows: their sizes, the title strip's height
// and the edges and body drawn around the art. The art program draws the help
// window's whole background with it, and the main window paints its body with
// it under the title strip's art, so that start-up decodes 31 rows of art
// rather than 510. Header-only, so that the art program shares it without the
// runtime library.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QSize>

namespace kelvaro::runtime {

inline constexpr int kCompactHeight = 329;
inline constexpr int kFullHeight = 510;
inline constexpr int kWindowWidth = 719;
inline constexpr int kTitleStripRows = 31;  // rows 0 to 30

inline QColor windowEdgeColour() {
  return {48, 48, 48};
}

inline QColor mainBodyColour() {
  return {242, 242, 242};
}

// One dark column down each side and two dark rows along the bottom.
inline void paintWindowEdges(QPainter& painter, QSize size) {
  painter.fillRect(QRect(0, 0, 1, size.height()), windowEdgeColour());
  painter.fillRect(QRect(size.width() - 1, 0, 1, size.height()), windowEdgeColour());
  painter.fillRect(QRect(0, size.height() - 2, size.width(), 2), windowEdgeColour());
}

// The main window under its title strip: the light-grey body, and two dark
// rows that are the bottom edge at the compact height and the line above the
// level area when the window is taller.
inline void paintMainBody(QPainter& painter, QSize size) {
  painter.fillRect(QRect(0, kTitleStripRows, size.width(), size.height() - kTitleStripRows),
                   mainBodyColour());
  painter.fillRect(QRect(0, kCompactHeight - 2, size.width(), 2), windowEdgeColour());
  paintWindowEdges(painter, size);
}

}  // namespace kelvaro::runtime
