// Level frames: the button frame with an octagonal grey plaque in its bottom-right corner
// carrying the level as a gold roman numeral. The numeral is drawn from a small vector font and
// anti-aliased, so its edges fall on darker gold.
#include <optional>
#include <string_view>
#include <vector>

#include "octagon.h"
#include "painters.h"
#include "template_art.h"

namespace kelvaro::templateart {

namespace {

constexpr Octagon kBadge{32, 33, 63, 63, 5};

// ---- the plaque: dark outline, grey bevel lit from above, black face ----

int sideGrey(int y, int top, int bottom, std::uint32_t seed, int x) {
  const int t = y - kBadge.top;
  const int span = kBadge.bottom - kBadge.top;
  const int grey = top + (bottom - top) * t / span + noiseSigned(seed, x, y, 2);
  return std::clamp(grey, 43, 82);
}

Rgb badgeEdgePixel(EdgeHit hit, int x, int y) {
  if (hit.ring == 0) return addGrey({12, 11, 9}, noiseSigned(0xBAD0U, x, y, 2));
  const bool outer = hit.ring == 1;
  if (isUpperEdge(hit.edge)) return outer ? Rgb{174, 174, 174} : Rgb{205, 205, 205};
  if (isLowerEdge(hit.edge)) {
    const int g = (outer ? 64 : 90) + noiseSigned(0xBAD1U, x, y, 3);
    return {g, g, g + 1};
  }
  const bool left = hit.edge == Edge::Left;
  const int g = left ? (outer ? sideGrey(y, 82, 60, 0xBAD2U, x) : sideGrey(y, 74, 52, 0xBAD3U, x))
                     : (outer ? sideGrey(y, 58, 43, 0xBAD4U, x) : sideGrey(y, 66, 47, 0xBAD5U, x));
  return {g, g, g + 1};
}

// ---- the numeral: glyphs of straight and slanted strokes, 17 pixels tall ----

constexpr double kGlyphHeight = 17.0;
constexpr double kSerif = 1.5;      // serif thickness; its second row is half covered
constexpr double kArm = 2.8;        // horizontal width of a slanted stroke
constexpr double kGlyphGap = 1.0;   // space between the glyphs of one numeral
constexpr double kMaxWidth = 24.0;  // the face is 26 wide; keep a pixel clear on each side
constexpr int kNumeralTop = 40;
constexpr double kNumeralCentre = 48.0;  // between columns 47 and 48

// A horizontal span [x0, x1) over rows [y0, y1), its ends moving linearly from top to bottom
// (a rectangle when top and bottom spans agree, a slanted stroke otherwise).
struct Stroke {
  double topX0, topX1, bottomX0, bottomX1, y0, y1;
};

struct Glyph {
  double width;
  std::vector<Stroke> strokes;
};

Stroke box(double x0, double x1, double y0, double y1) {
  return {x0, x1, x0, x1, y0, y1};
}

Stroke slant(double topCentre, double bottomCentre) {
  const double h = kArm / 2;
  return {topCentre - h, topCentre + h, bottomCentre - h, bottomCentre + h, 0.0, kGlyphHeight};
}

// The regular glyphs, or narrower ones for numerals too wide for the face (VIII). Stems are 3
// wide and sit on half-pixel edges once the numeral is centred, so their sides fall on darker
// gold.
Glyph glyphFor(char letter, bool narrow) {
  const double low = kGlyphHeight - kSerif;
  switch (letter) {
    case 'I': {
      const double w = narrow ? 4.0 : 5.0;
      const double stem = (w - 3.0) / 2;
      return {w,
              {box(stem, stem + 3, 0, kGlyphHeight), box(0, w, 0, kSerif),
               box(0, w, low, kGlyphHeight)}};
    }
    case 'V': {
      const double w = narrow ? 9.0 : 11.0;
      const double arm = narrow ? 1.7 : 2.0;
      return {w,
              {slant(arm, w / 2), slant(w - arm, w / 2), box(0, 2 * arm, 0, kSerif),
               box(w - 2 * arm, w, 0, kSerif)}};
    }
    default:  // 'X'
      return {11.0,
              {slant(2.0, 9.0), slant(9.0, 2.0), box(0, 4, 0, kSerif), box(7, 11, 0, kSerif),
               box(0, 4, low, kGlyphHeight), box(7, 11, low, kGlyphHeight)}};
  }
}

double numeralWidth(std::string_view numeral, bool narrow) {
  double width = -kGlyphGap;
  for (char c : numeral) width += glyphFor(c, narrow).width + kGlyphGap;
  return width;
}

std::string_view romanNumeral(int level) {
  static constexpr std::string_view kNumerals[] = {"I",  "II",  "III",  "IV", "V",
                                                   "VI", "VII", "VIII", "IX", "X"};
  return kNumerals[level - 1];
}

// The numeral's strokes in picture coordinates, centred between columns 47 and 48.
std::vector<Stroke> layoutNumeral(std::string_view numeral) {
  const bool narrow = numeralWidth(numeral, false) > kMaxWidth;
  double pen = kNumeralCentre - numeralWidth(numeral, narrow) / 2;
  std::vector<Stroke> placed;
  for (char c : numeral) {
    const Glyph g = glyphFor(c, narrow);
    for (Stroke s : g.strokes) {
      for (double* x : {&s.topX0, &s.topX1, &s.bottomX0, &s.bottomX1}) *x += pen;
      s.y0 += kNumeralTop;
      s.y1 += kNumeralTop;
      placed.push_back(s);
    }
    pen += g.width + kGlyphGap;
  }
  return placed;
}

bool strokeCovers(const Stroke& s, double x, double y) {
  if (y < s.y0 || y >= s.y1) return false;
  const double t = (y - kNumeralTop) / kGlyphHeight;
  const double x0 = s.topX0 + (s.bottomX0 - s.topX0) * t;
  const double x1 = s.topX1 + (s.bottomX1 - s.topX1) * t;
  return x >= x0 && x < x1;
}

// Fraction of the pixel covered, from a 4x4 grid of samples placed symmetrically in the pixel.
double coverage(const std::vector<Stroke>& strokes, int px, int py) {
  int inside = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const double x = px + (i + 0.5) / 4, y = py + (j + 0.5) / 4;
      for (const Stroke& s : strokes)
        if (strokeCovers(s, x, y)) {
          ++inside;
          break;
        }
    }
  return inside / 16.0;
}

constexpr Rgb kGold{250, 208, 17};
constexpr Rgb kGoldEdgeDark{112, 72, 4};
constexpr Rgb kGoldEdgeLight{214, 166, 12};

// Solid pixels are gold; partly covered ones fade through darker gold; faint ones stay black.
std::optional<Rgb> numeralPixel(const std::vector<Stroke>& strokes, int x, int y) {
  const double c = coverage(strokes, x, y);
  if (c < 3.0 / 16) return std::nullopt;
  if (c >= 12.0 / 16) return kGold;
  return mixRgb(kGoldEdgeDark, kGoldEdgeLight, (c - 3.0 / 16) / (9.0 / 16));
}

}  // namespace

Rgb24 drawLevelFrame(int level) {
  Canvas canvas = paintBtnFrame();
  if (level < 1 || level > kLevelCount) return canvas.bytes();
  const std::vector<Stroke> strokes = layoutNumeral(romanNumeral(level));
  for (int y = kBadge.top; y <= kBadge.bottom; ++y)
    for (int x = kBadge.left; x <= kBadge.right; ++x) {
      const auto hit = locateOnOctagon(kBadge, x, y);
      if (!hit) continue;
      if (hit->ring < 3) {
        canvas.set(x, y, badgeEdgePixel(*hit, x, y));
        continue;
      }
      canvas.set(x, y, numeralPixel(strokes, x, y).value_or(kBlack));
    }
  return canvas.bytes();
}

}  // namespace kelvaro::templateart
