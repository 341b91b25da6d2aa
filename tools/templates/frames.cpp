// The four frame templates. In every frame pure white marks the opening through which the
// picture shows; every other pixel is opaque art, and no art pixel is ever pure white.
#include <algorithm>

#include "octagon.h"
#include "painters.h"
#include "template_art.h"

namespace kelvaro::templateart {

namespace {

// ---- BTN: dark rim, textured silver bevel (rings 1-2), near-black inner line (ring 3) ----

enum class BevelSide { Top, Left, Bottom, Right };

// Light sides above the anti-diagonal, dark sides below it: the classic mitred bevel, lit from
// the top left.
BevelSide bevelSide(int x, int y, int ring) {
  if (x + y < kLast) return y == ring ? BevelSide::Top : BevelSide::Left;
  return y == kLast - ring ? BevelSide::Bottom : BevelSide::Right;
}

struct BevelTone {
  int outer;  // grey of ring 1
  int inner;  // grey of ring 2
  Rgb tint;   // the faint blue cast of steel
  int sheen;  // brightness drift from one end of the side to the other
};

// Averages come out near (209,208,211), (190,192,193), (97,97,100) and (113,112,116).
constexpr BevelTone kBevelTones[] = {{227, 201, {0, -1, 2}, 9},   // top
                                     {203, 185, {-1, 1, 2}, 8},   // left
                                     {88, 106, {0, 0, 3}, 6},     // bottom
                                     {104, 122, {0, -1, 3}, 6}};  // right

constexpr int kBevelDarkest = 57;
constexpr int kBevelLightest = 241;

// Brushed steel: streaks along the side, fine grain, and sparse pits and glints.
int bevelTexture(int x, int y, int ring, BevelSide side) {
  const bool horizontal = side == BevelSide::Top || side == BevelSide::Bottom;
  const int along = horizontal ? x : y;
  const auto salt = static_cast<std::uint32_t>(side) * 7919U;
  int d = static_cast<int>(streakNoise(0xB7E1U + salt, along, ring, 5) * 9.0);
  d += noiseSigned(0x51C0U + salt, x, y, 6);
  const double speck = noiseUnit(0x5EC7U + salt, x, y);
  if (speck < 0.10) d -= 34 + noiseSigned(0x9177U, x, y, 8);
  if (speck > 0.93) d += 24 + noiseSigned(0x6A11U, x, y, 6);
  return d;
}

Rgb bevelPixel(int x, int y, int ring) {
  const BevelSide side = bevelSide(x, y, ring);
  const BevelTone& tone = kBevelTones[static_cast<int>(side)];
  const bool horizontal = side == BevelSide::Top || side == BevelSide::Bottom;
  const int along = horizontal ? x : y;
  const int sheen = tone.sheen - (2 * tone.sheen * along) / kLast;
  const int base = ring == 1 ? tone.outer : tone.inner;
  const int grey =
      std::clamp(base + sheen + bevelTexture(x, y, ring, side), kBevelDarkest, kBevelLightest);
  return {grey + tone.tint.r, grey + tone.tint.g, grey + tone.tint.b};
}

Rgb btnRimPixel(int x, int y) {
  const bool lit = bevelSide(x, y, 0) == BevelSide::Top || bevelSide(x, y, 0) == BevelSide::Left;
  return lit ? addGrey({44, 41, 30}, noiseSigned(0x21AU, x, y, 3))
             : addGrey({19, 17, 7}, noiseSigned(0x21BU, x, y, 2));
}

Rgb btnPixel(int x, int y) {
  const int ring = ringOf(x, y);
  if (ring == 0) return btnRimPixel(x, y);
  if (ring <= 2) return bevelPixel(x, y, ring);
  if (ring == 3) return {20, 20, 20};
  return kWhite;
}

// ---- ON: near-black border, gold L brackets mirrored into all four corners ----

// Top-left bracket; other corners use mirrored coordinates (mx, my <= 31).
bool inTopArm(int mx, int my) {
  return mx >= 1 && mx <= 14 && my >= 1 && my <= 4 && mx >= my;
}
bool inSideArm(int mx, int my) {
  return mx >= 1 && mx <= 4 && my >= 1 && my <= 14 && my > mx;
}

bool onBracketLine(int mx, int my) {
  return (my == 5 && mx >= 5 && mx <= 15) || (mx == 5 && my >= 5 && my <= 15) ||
         (my == 15 && mx <= 5) || (mx == 15 && my <= 5);
}

// Each arm is a raised gold bar: lit on its outer face, shaded towards the opening.
// Row/column profiles average (220,207,28) for the top arm and (183,160,16) for the side arm.
constexpr Rgb kTopArmRows[] = {{251, 241, 68}, {238, 226, 36}, {218, 204, 13}, {193, 177, 0}};
constexpr Rgb kSideArmColumns[] = {{212, 190, 41}, {197, 173, 18}, {183, 160, 8}, {160, 137, 0}};

Rgb goldGrain(Rgb base, int mx, int my, std::uint32_t seed) {
  const int d = noiseSigned(seed, mx, my, 5) + (noiseUnit(seed + 1, mx, my) < 0.08 ? -22 : 0);
  return {base.r + d, base.g + d, std::max(0, base.b + d / 2)};
}

Rgb nearBlack(int x, int y, std::uint32_t seed) {
  const int v = static_cast<int>(noiseBits(seed, x, y) % 7U);
  return {v + 2, v + 1, v};  // every channel within 0..8, a warm black
}

Rgb onPixel(int x, int y) {
  const int mx = std::min(x, kLast - x), my = std::min(y, kLast - y);
  if (inTopArm(mx, my)) {
    Rgb c = goldGrain(kTopArmRows[my - 1], mx, my, 0x7A11U);
    // the far end of the arm turns away from the light
    return mx >= 13 ? addGrey(c, -18 * (mx - 12)) : c;
  }
  if (inSideArm(mx, my)) {
    Rgb c = goldGrain(kSideArmColumns[mx - 1], mx, my, 0x5D11U);
    return my >= 13 ? addGrey(c, -16 * (my - 12)) : c;
  }
  if (onBracketLine(mx, my)) return nearBlack(mx, my, 0x11EEU);
  if (mx < 3 || my < 3) return nearBlack(x, y, 0xB0DEU);
  return kWhite;
}

// ---- TYPE and INFOCARD: gold-topped, bronze-sided plaques on black ----

constexpr Rgb kDarkInnerLine{31, 31, 31};

// Outline ring 0, body ring 1, dark inner line ring 2; bright gold above, bronze below.
Rgb plaqueEdgePixel(EdgeHit hit, int x, int y) {
  if (hit.ring >= 2) return kDarkInnerLine;
  if (isUpperEdge(hit.edge)) return hit.ring == 0 ? Rgb{224, 183, 62} : Rgb{255, 250, 81};
  if (isLowerEdge(hit.edge)) {
    if (hit.ring == 1) return {140, 95, 10};
    const int uneven = static_cast<int>(streakNoise(0xB12EU, x, y, 3) * 8.0);
    return addGrey({102, 70, 11}, uneven + noiseSigned(0xB13EU, x, y, 3));
  }
  if (hit.ring == 1) return {115, 74, 1};
  const int d = noiseSigned(0xB14EU, x, y, 4);
  return {85 + d, 57 + d, 4};
}

// Paints the plaque `o` over `canvas`; `face` colours its interior.
void paintPlaque(Canvas& canvas, const Octagon& o, Rgb face) {
  for (int y = o.top; y <= o.bottom; ++y)
    for (int x = o.left; x <= o.right; ++x) {
      const auto hit = locateOnOctagon(o, x, y);
      if (!hit) continue;
      canvas.set(x, y, hit->ring >= 3 ? face : plaqueEdgePixel(*hit, x, y));
    }
}

constexpr Octagon kTypePlaque{1, 1, 54, 54, 4};
constexpr Octagon kInfocardPlaque{31, 33, 62, 62, 5};

Canvas paintTypeFrame() {
  Canvas canvas;  // starts black
  paintPlaque(canvas, kTypePlaque, kWhite);
  return canvas;
}

Canvas paintByPixel(Rgb (*pixel)(int, int)) {
  Canvas canvas;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) canvas.set(x, y, pixel(x, y));
  return canvas;
}

}  // namespace

Canvas paintBtnFrame() {
  return paintByPixel(&btnPixel);
}

Rgb24 drawBtnFrame() {
  return paintBtnFrame().bytes();
}
Rgb24 drawOnFrame() {
  return paintByPixel(&onPixel).bytes();
}
Rgb24 drawTypeFrame() {
  return paintTypeFrame().bytes();
}

Rgb24 drawInfocardFrame() {
  Canvas canvas = paintTypeFrame();
  paintPlaque(canvas, kInfocardPlaque, kBlack);
  return canvas.bytes();
}

}  // namespace kelvaro::templateart
