/*
 * Draws title lettering from a fixed table of 5 by 7 cell glyphs with QPainter. drawPixelText
 * looks up each character, trims the glyph to its inked columns and passes those columns to
 * drawCellBitmap. drawCellBitmap paints every drop shadow first, then the filled cells, coloured
 * by a per-row ramp and, if asked, bevelled along the glyph's outline. A character the table lacks
 * draws nothing and only moves the pen by a blank.
 */
#include "pixel_font.h"

#include <algorithm>

namespace kelvaro::windowart {
namespace {

struct GlyphEntry {
  char16_t character;
  GlyphRows rows;
};

// Lowercase letters sit on the same baseline as capitals and use the lower
// five rows, so mixed-case words line up without a separate metric table.
constexpr std::array kGlyphs = {
    GlyphEntry{u'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    GlyphEntry{u'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    GlyphEntry{u'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    GlyphEntry{u'b', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."}},
    GlyphEntry{u'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    GlyphEntry{u'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    GlyphEntry{u'l', {"##...", ".#...", ".#...", ".#...", ".#...", ".#...", "###.."}},
    GlyphEntry{u'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    GlyphEntry{u'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    GlyphEntry{u't', {".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."}},
    GlyphEntry{u'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    GlyphEntry{u'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    GlyphEntry{u'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
};

// Advance, in cells, for a character missing from the table, such as a space.
constexpr int kBlankColumns = 3;

struct InkedSpan {
  int first = 0;
  int count = 0;
};

// Leftmost inked column and number of columns up to the rightmost inked one.
InkedSpan inkedColumns(const GlyphRows& rows) {
  // first starts past the last column and last before the first, so a glyph without '#' keeps last
  // at -1 and yields the empty span {0, 0}. For 'l', columns 0 to 2 are inked, giving {0, 3}.
  int first = kGlyphColumns;
  int last = -1;
  for (std::string_view row : rows) {
    for (int column = 0; column < kGlyphColumns; ++column) {
      if (row[static_cast<std::size_t>(column)] == '#') {
        first = std::min(first, column);
        last = std::max(last, column);
      }
    }
  }
  return last < 0 ? InkedSpan{0, 0} : InkedSpan{first, last - first + 1};
}

int channelAt(int from, int to, int step, int steps) {
  // Integer interpolation that truncates toward zero; zero or fewer steps, as for a one-row
  // bitmap, keep the start value. For example, 255 to 240 at step 3 of 6 gives 255 + (-45) / 6 =
  // 248.
  return steps <= 0 ? from : from + (to - from) * step / steps;
}

// Row colour of the vertical ramp from `top` to `bottom` over `rowCount` rows.
QColor rampColour(const LetterStyle& style, int row, int rowCount) {
  // The last row index is the step count, so row 0 gets exactly top and the final row exactly
  // bottom.
  const int last = rowCount - 1;
  return QColor(channelAt(style.top.red(), style.bottom.red(), row, last),
                channelAt(style.top.green(), style.bottom.green(), row, last),
                channelAt(style.top.blue(), style.bottom.blue(), row, last));
}

bool inked(std::span<const std::string_view> rows, int row, int column) {
  // Rows and columns outside the bitmap read as blank, so cells on its border get bevel edges on
  // that side.
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || column < 0) {
    return false;
  }
  const std::string_view line = rows[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(column) < line.size() &&
         line[static_cast<std::size_t>(column)] == '#';
}

// Bevel on the outline of the glyph only, so neighbouring cells merge into
// one solid stroke lit from the top left.
void paintCellBevel(QPainter& painter, QRect box, QColor fill,
                    std::span<const std::string_view> rows, int row, int column) {
  // Edge thickness is a sixth of the cell, at least one pixel: a 3-pixel cell gets 1-pixel edges,
  // an 18-pixel cell 3-pixel edges.
  const int edge = std::max(1, box.width() / 6);
  if (!inked(rows, row - 1, column)) {
    painter.fillRect(QRect(box.left(), box.top(), box.width(), edge), fill.lighter(140));
  }
  if (!inked(rows, row, column - 1)) {
    painter.fillRect(QRect(box.left(), box.top(), edge, box.height()), fill.lighter(122));
  }
  // The dark lower and right strips are painted after the lit ones, so at corners shared with a
  // lit strip the dark one stays on top.
  if (!inked(rows, row + 1, column)) {
    // QRect's bottom() is top + height - 1, so the + 1 makes the strip end on the cell's last
    // pixel row.
    painter.fillRect(QRect(box.left(), box.bottom() - edge + 1, box.width(), edge),
                     fill.darker(145));
  }
  if (!inked(rows, row, column + 1)) {
    painter.fillRect(QRect(box.right() - edge + 1, box.top(), edge, box.height()),
                     fill.darker(125));
  }
}

}  // namespace

std::optional<GlyphRows> glyphFor(QChar c) {
  for (const GlyphEntry& entry : kGlyphs) {
    if (entry.character == c.unicode()) {
      return entry.rows;
    }
  }
  return std::nullopt;
}

void drawCellBitmap(QPainter& painter, QPoint origin, std::span<const std::string_view> rows,
                    int first, int count, const LetterStyle& style) {
  const int rowCount = static_cast<int>(rows.size());
  // Subtracting first moves the first used column onto origin.x(), so trimmed blank columns take
  // no room.
  const auto cellBox = [&](int row, int column) {
    return QRect(origin.x() + (column - first) * style.cell, origin.y() + row * style.cell,
                 style.cell, style.cell);
  };
  // Shadows first, so no shadow covers a neighbouring cell's ink.
  for (int row = 0; row < rowCount; ++row) {
    for (int column = first; column < first + count; ++column) {
      if (inked(rows, row, column)) {
        painter.fillRect(cellBox(row, column).translated(style.shadowOffset, style.shadowOffset),
                         style.shadow);
      }
    }
  }
  for (int row = 0; row < rowCount; ++row) {
    // The colour depends only on the row index within the whole bitmap, so the ramp spans the full
    // glyph height, not each cell.
    const QColor fill = rampColour(style, row, rowCount);
    for (int column = first; column < first + count; ++column) {
      if (!inked(rows, row, column)) {
        continue;
      }
      painter.fillRect(cellBox(row, column), fill);
      if (style.bevel) {
        paintCellBevel(painter, cellBox(row, column), fill, rows, row, column);
      }
    }
  }
}

int drawPixelText(QPainter& painter, QPoint origin, const QString& text, const LetterStyle& style) {
  int x = origin.x();
  for (QChar c : text) {
    const std::optional<GlyphRows> glyph = glyphFor(c);
    if (!glyph) {
      x += kBlankColumns * style.cell;
      continue;
    }
    const InkedSpan span = inkedColumns(*glyph);
    drawCellBitmap(painter, QPoint(x, origin.y()), *glyph, span.first, span.count, style);
    // Advance is the inked width plus one blank column: at cell 3, 'l' moves x by (3 + 1) * 3 = 12
    // pixels and 'K' by 18.
    x += (span.count + 1) * style.cell;
  }
  // The returned x includes the last glyph's trailing blank, so a following call can start right
  // there.
  return x;
}

}  // namespace kelvaro::windowart
