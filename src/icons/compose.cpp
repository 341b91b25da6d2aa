/*
 * Turns decoded pictures into the 64 by 64 24-bit pictures that the source canvases show, builds
 * the gradient masks from an exact integer ramp, and composes the working picture. Mode A checks
 * the direction and both inputs through detail::checkModeA, then hands them to
 * bitmap::blendThroughMask with that direction's mask. Mode B hands back its input.
 */
#include "icons/compose.h"

#include <optional>

namespace kelvaro::icons {
namespace {

constexpr int kDirectionCount = 8;

bitmap::Pixels greyPicture(std::uint8_t grey) {
  // Alpha is 255, so the grey is fully opaque.
  return bitmap::filledPixels(kIconSide, kIconSide, grey, grey, grey, 255);
}

// A 64 by 64 24-bit picture of exactly its header and rows, as a canvas
// snapshot is: what the byte-wise blend needs to line its inputs up.
bool isIconPicture(const bitmap::BitmapBytes& picture) {
  // checkRows gives no geometry for a malformed picture. The size test then refuses bytes past the
  // last row, so both blend inputs have the same layout.
  const auto geometry = bitmap::checkRows(picture);
  return geometry && geometry->width == kIconSide && geometry->height == kIconSide &&
         picture.size() == geometry->pixelDataEnd();
}

// round(255 * num / den) for 0 <= num <= den, halves rounded up.
int roundedRamp(int num, int den) {
  // Adding den before dividing by 2*den gives floor(255*num/den + 1/2). For example, num 32 and
  // den 63 give 16383 / 126 = 130, which is round(129.52).
  return (2 * 255 * num + den) / (2 * den);
}

}  // namespace

bitmap::BitmapBytes sourcePicture(const bitmap::Pixels& decoded) {
  if (decoded.empty()) return blankSourcePicture();
  // The copy is needed because decoded is const and flattenOverBlack changes its argument.
  bitmap::Pixels flat = decoded;
  bitmap::flattenOverBlack(flat);
  const bitmap::Pixels shown = bitmap::resample(flat, kIconSide, kIconSide);
  // A picture whose bytes do not fill its sides cannot be shown either.
  return shown.empty() ? blankSourcePicture() : bitmap::toBitmapBytes(shown);
}

bitmap::BitmapBytes blankSourcePicture() {
  return bitmap::toBitmapBytes(greyPicture(kBlankGrey));
}

int gradientValue(int direction, int x, int y, int width, int height) {
  int num = 0;
  int den = 0;
  // Directions 1 to 4 and 5 to 8 share an axis: 1 and 5 are vertical, 2 and 6 horizontal, and 3,
  // 7, 4 and 8 diagonal. For example, direction 7 takes case 2.
  switch ((direction - 1) % 4) {
    case 0:
      num = y, den = height - 1;
      break;
    case 1:
      num = x, den = width - 1;
      break;
    case 2:
      num = x + y, den = width + height - 2;
      break;
    default:
      num = (width - 1 - x) + y, den = width + height - 2;
      break;
  }
  const bool reversed = direction >= 5;
  // A one-pixel side along the axis gives den 0. The ramp is then flat at 0, or at 255 when
  // reversed, and no division happens.
  if (den <= 0) return reversed ? 255 : 0;
  // Reversing uses den - num. On 64 by 64, direction 3 gives 0 at (0,0) and 255 at (63,63), and
  // direction 7 gives the opposite.
  return roundedRamp(reversed ? den - num : num, den);
}

bitmap::BitmapBytes gradientMask(int direction) {
  if (direction < 1 || direction > kDirectionCount) return {};
  bitmap::Pixels mask = greyPicture(0);
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      const auto v =
          static_cast<std::uint8_t>(gradientValue(direction, x, y, kIconSide, kIconSide));
      // Pixels hold four bytes per pixel, B, G, R, A, in unpadded rows. Only B, G and R are set,
      // so greyPicture's alpha of 255 stays.
      std::uint8_t* pixel = mask.bgra.data() + (static_cast<std::size_t>(y) * kIconSide + x) * 4;
      pixel[0] = pixel[1] = pixel[2] = v;
    }
  }
  return bitmap::toBitmapBytes(mask);
}

namespace detail {

std::optional<IconError> checkModeA(const bitmap::BitmapBytes& background,
                                    const bitmap::BitmapBytes& overlay, int direction) {
  // The direction is tested first, so a bad direction is reported even when the pictures are also
  // wrong.
  if (direction < 1 || direction > kDirectionCount) return IconError::BadGradientDirection;
  if (!isIconPicture(background) || !isIconPicture(overlay)) return IconError::NotIconPicture;
  return std::nullopt;
}

}  // namespace detail

Result<bitmap::BitmapBytes, IconError> composeModeA(const bitmap::BitmapBytes& background,
                                                    const bitmap::BitmapBytes& overlay,
                                                    int direction,
                                                    const std::function<void()>& pump) {
  if (auto error = detail::checkModeA(background, overlay, direction)) return fail(*error);
  auto blended = bitmap::blendThroughMask(background, overlay, gradientMask(direction), pump);
  // A failed blend is reported as NotIconPicture.
  if (!blended) return fail(IconError::NotIconPicture);
  return std::move(blended).value();
}

bitmap::BitmapBytes composeModeB(const bitmap::BitmapBytes& single) {
  // Returns the bytes as given, without checking their size.
  return single;
}

}  // namespace kelvaro::icons
