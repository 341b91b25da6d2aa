// The sixteen template pictures laid over a user's picture to make the command-card icon
// kinds: four frames (pure white marks their opening), ten level-badge frames and two grey
// masks. Every picture is 64x64, returned as 64*64*3 bytes R,G,B with rows top to bottom.
// Drawing is deterministic: the same bytes on every run and platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/bmp_file.h"
#include "common/result.h"

namespace kelvaro::templateart {

using Rgb24 = std::vector<std::uint8_t>;

inline constexpr int kTemplateSide = 64;
inline constexpr int kLevelCount = 10;

// Silver bevelled button border around a 56x56 opening.
Rgb24 drawBtnFrame();
// Near-black border with four gold corner brackets (the "on" state).
Rgb24 drawOnFrame();
// Gold/bronze edged 54x54 frame on black, for pictures shrunk to 55x55.
Rgb24 drawTypeFrame();
// The type frame with a second gold-edged plaque over its bottom-right corner.
Rgb24 drawInfocardFrame();
// The button frame with an octagonal badge carrying roman numeral `level` (1..10).
Rgb24 drawLevelFrame(int level);
// Grey mask, 255 in the middle fading to black at the border.
Rgb24 drawPasbtnMask();
// The same mask at half strength.
Rgb24 drawDisbtnMask();

// The edge profile of the masks: f(i) for i = 0..63.
int maskProfile(int i);
// Mask values: round(f(x) * f(y) / 255) and that value halved, rounding half up.
int pasbtnMaskValue(int x, int y);
int disbtnMaskValue(int x, int y);

struct TemplateFile {
  std::string fileName;  // e.g. "btn.bmp", "level01.bmp"
  Rgb24 rgb;
};

// All sixteen templates under their file names in assets/templates.
std::vector<TemplateFile> drawAllTemplates();

// 72 dpi, which the committed template files state in their resolution fields.
inline constexpr std::int32_t kTemplatePixelsPerMetre = 2835;

// A template as the 24-bit BMP file committed under assets/templates; refused
// when `rgb` does not hold kTemplateSide by kTemplateSide pixels.
Result<std::vector<std::uint8_t>, bitmap::BmpFileError> templateBmp(const Rgb24& rgb);

}  // namespace kelvaro::templateart
