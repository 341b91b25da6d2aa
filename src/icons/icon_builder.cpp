#include "icons/icon_builder.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "bitmap/composite.h"
#include "bitmap/pixels.h"
#include "icons/art.h"
#include "icons/compose.h"

namespace kelvaro::icons {
namespace {

using bitmap::BitmapBytes;
using bitmap::Pixels;

// The pixel bytes of a 64 by 64 picture: rows of 192 bytes, no padding.
constexpr std::size_t kIconPixelBytes = std::size_t{kIconSide} * kIconSide * 3;

// The art as a 64 by 64 picture of exactly its header and rows.
Result<std::span<const std::uint8_t>, IconError> iconArt(ArtId id) {
  const auto art = templateArt(id);
  const auto geometry = bitmap::checkRows(art);
  if (!geometry || geometry->width != kIconSide || geometry->height != kIconSide ||
      art.size() != bitmap::kHeaderSize + kIconPixelBytes) {
    return fail(IconError::ArtMissing);
  }
  return art;
}

// Rule: every pixel of the frame that is not pure white replaces the picture's.
// Both are 64 by 64 with rows of 192 bytes, so pixels line up byte for byte.
BitmapBytes drawFrame(BitmapBytes picture, std::span<const std::uint8_t> frame) {
  for (std::size_t i = bitmap::kHeaderSize; i + 3 <= picture.size(); i += 3) {
    const bool white = frame[i] == 255 && frame[i + 1] == 255 && frame[i + 2] == 255;
    if (!white) std::memcpy(picture.data() + i, frame.data() + i, 3);
  }
  return picture;
}

// Rule: the whole picture resampled to 55 by 55 at the top-left of a black
// 64 by 64 picture.
BitmapBytes shrunkPicture(const Pixels& working) {
  const Pixels shrunk = bitmap::resample(working, kShrunkSide, kShrunkSide);
  Pixels canvas = bitmap::filledPixels(kIconSide, kIconSide, 0, 0, 0, 255);
  const std::size_t rowBytes = std::size_t{kShrunkSide} * 4;
  for (std::size_t y = 0; y < kShrunkSide; ++y) {
    std::memcpy(canvas.bgra.data() + y * kIconSide * 4, shrunk.bgra.data() + y * rowBytes,
                rowBytes);
  }
  return bitmap::toBitmapBytes(canvas);
}

// Draws icons on demand, each distinct picture once.
class Workshop {
 public:
  Workshop(Pixels working, const std::function<void()>& pump)
      : working_(std::move(working)), pump_(pump) {}

  Result<BitmapBytes, IconError> pictureOf(const IconKind& kind) {
    for (const Drawn& drawn : drawn_) {
      if (sameDrawing(*drawn.kind, kind)) return drawn.picture;
    }
    auto picture = draw(kind);
    if (!picture) return picture;
    drawn_.push_back({&kind, *picture});
    return picture;
  }

 private:
  struct Drawn {
    const IconKind* kind;
    BitmapBytes picture;
  };

  static bool sameDrawing(const IconKind& a, const IconKind& b) {
    return a.drawing == b.drawing && a.art == b.art && a.startsFrom == b.startsFrom;
  }

  // The working picture as its 64 by 64 canvas shows it.
  const BitmapBytes& workingIcon() {
    if (workingIcon_.empty()) {
      workingIcon_ = bitmap::toBitmapBytes(bitmap::resample(working_, kIconSide, kIconSide));
    }
    return workingIcon_;
  }

  Result<BitmapBytes, IconError> start(const IconKind& kind) {
    if (kind.startsFrom == kWorkingPicture) return workingIcon();
    return pictureOf(*kindBySlot(kind.startsFrom));
  }

  Result<BitmapBytes, IconError> draw(const IconKind& kind) {
    const auto art = iconArt(kind.art);
    if (!art) return fail(art.error());
    if (kind.drawing == Drawing::ShrunkFrame) return drawFrame(shrunkPicture(working_), *art);
    auto from = start(kind);
    if (!from) return from;
    if (kind.drawing == Drawing::Frame) return drawFrame(std::move(*from), *art);
    const BitmapBytes mask(art->begin(), art->end());
    auto darkened = bitmap::multiplyByMask(*from, mask, pump_);
    if (!darkened) return fail(IconError::ArtMissing);
    return std::move(darkened).value();
  }

  Pixels working_;
  const std::function<void()>& pump_;
  BitmapBytes workingIcon_;
  std::vector<Drawn> drawn_;
};

}  // namespace

Result<std::vector<Icon>, IconError> buildIconsFor(const BitmapBytes& working,
                                                   std::span<const IconKind* const> kinds,
                                                   const std::function<void()>& pump) {
  auto pixels = bitmap::fromBitmapBytes(working);
  if (!pixels) return fail(IconError::NotAPicture);
  Workshop workshop(std::move(pixels).value(), pump);
  std::vector<Icon> icons;
  icons.reserve(kinds.size());
  for (const IconKind* kind : kinds) {
    auto picture = workshop.pictureOf(*kind);
    if (!picture) return fail(picture.error());
    icons.push_back({kind, std::move(picture).value()});
  }
  return icons;
}

Result<std::vector<Icon>, IconError> buildIcons(const BitmapBytes& working,
                                                const std::function<void()>& pump) {
  std::vector<const IconKind*> all;
  for (const IconKind& kind : catalogue()) all.push_back(&kind);
  return buildIconsFor(working, all, pump);
}

}  // namespace kelvaro::icons
