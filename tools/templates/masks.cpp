#include <array>

#include "art_canvas.h"
#include "template_art.h"

namespace kelvaro::templateart {

namespace {

// The fade from the black 4-pixel band to full strength, over 9 pixels.
constexpr std::array<int, 9> kFade{31, 68, 112, 157, 195, 221, 238, 248, 253};

Rgb24 drawGreyMask(int (*value)(int, int)) {
  Canvas canvas;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int v = value(x, y);
      canvas.set(x, y, {v, v, v});
    }
  return canvas.bytes();
}

}  // namespace

// 0 on the outer 4 pixels, the fade inward, 255 on the central 38 pixels; symmetric.
int maskProfile(int i) {
  const int d = std::min(i, kLast - i);
  if (d < 4) return 0;
  if (d < 4 + static_cast<int>(kFade.size())) return kFade[static_cast<std::size_t>(d - 4)];
  return 255;
}

// f(x) * f(y) / 255 rounded to nearest; the product is never an exact half.
int pasbtnMaskValue(int x, int y) {
  return (maskProfile(x) * maskProfile(y) + 127) / 255;
}

// v / 2 rounded half up: floor(v / 2 + 0.5).
int disbtnMaskValue(int x, int y) {
  return (pasbtnMaskValue(x, y) + 1) / 2;
}

Rgb24 drawPasbtnMask() {
  return drawGreyMask(&pasbtnMaskValue);
}
Rgb24 drawDisbtnMask() {
  return drawGreyMask(&disbtnMaskValue);
}

}  // namespace kelvaro::templateart
