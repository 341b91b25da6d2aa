// A small bitmap font for the title lettering of the window art: every glyph is
// a 5 by 7 grid of cells, so the lettering looks the same everywhere and needs
// no installed font.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace kelvaro::windowart {

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 7;

// One glyph: seven rows of five characters, '#' for an inked cell.
using GlyphRows = std::array<std::string_view, kGlyphRows>;

// The glyph of a character, or nothing for characters the table lacks.
std::optional<GlyphRows> glyphFor(QChar c);

// How the inked cells of a run of lettering are painted.
struct LetterStyle {
  int cell = 3;   // side of one cell in pixels
  QColor top;     // fill colour of the glyph's top row
  QColor bottom;  // fill colour of the glyph's bottom row
  QColor shadow;  // drop shadow below and right of each cell
  int shadowOffset = 1;
  bool bevel = false;  // lit upper and left outline, shaded lower and right outline
};

// Draws a bitmap of cells ('#' inked) with its top-left at `origin`, using the
// columns first .. first + count - 1 of each row; the colour ramp spans all rows.
void drawCellBitmap(QPainter& painter, QPoint origin, std::span<const std::string_view> rows,
                    int first, int count, const LetterStyle& style);

// Draws text with its top-left corner at `origin`: glyphs advance by their
// inked columns plus one blank column, a blank is three columns wide. Returns
// the x just after the last glyph's blank column.
int drawPixelText(QPainter& painter, QPoint origin, const QString& text, const LetterStyle& style);

}  // namespace kelvaro::windowart
