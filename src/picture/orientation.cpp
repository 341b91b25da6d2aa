/*
 * Reads the EXIF orientation held in a JPEG APP1 payload and applies it to a decoded picture.
 * exifOrientation checks the "Exif\0\0" header, takes the TIFF byte order from its first two
 * bytes, checks the 42 marker, then walks the 12-byte entries of the first IFD. Every read goes
 * through TiffReader, which returns nothing instead of reading past the block. orient builds the
 * shown picture by mapping each shown pixel back to the stored pixel it comes from.
 */
#include "picture/orientation.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvaro::picture {
namespace {

// A reader of the TIFF structure inside an EXIF block, in its byte order.
class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian)
      : tiff_(tiff), bigEndian_(bigEndian) {}
  std::optional<std::uint32_t> read(std::uint64_t at, int bytes) const {
    // Compares `at` with the size before subtracting, so a huge offset cannot wrap round and pass
    // the check.
    if (at > tiff_.size() || tiff_.size() - at < std::size_t(bytes)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      // Big-endian takes the first byte as most significant; little-endian walks from the last
      // byte back, so the bytes 0x12 0x01 read in "II" order give 0x0112.
      const std::uint32_t byte = tiff_[at + std::size_t(bigEndian_ ? i : bytes - 1 - i)];
      value = value << 8 | byte;
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> tiff_;
  bool bigEndian_;
};

}  // namespace

std::optional<int> exifOrientation(std::span<const std::uint8_t> app1) {
  constexpr std::array<std::uint8_t, 6> kExifHeader{'E', 'x', 'i', 'f', 0, 0};
  constexpr std::uint32_t kOrientationTag = 0x0112;
  constexpr std::uint32_t kShortType = 3;
  constexpr std::uint64_t kEntryBytes = 12;
  // The 8 bytes after the header are the byte-order mark, the 42 and the IFD offset, so tiff[0]
  // and tiff[1] below are in range.
  if (app1.size() < kExifHeader.size() + 8 ||
      !std::equal(kExifHeader.begin(), kExifHeader.end(), app1.begin()))
    return std::nullopt;
  const auto tiff = app1.subspan(kExifHeader.size());
  if (tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M')) return std::nullopt;
  const TiffReader reader(tiff, tiff[0] == 'M');
  if (reader.read(2, 2) != 42u) return std::nullopt;
  const auto ifd = reader.read(4, 4);
  const auto entries = ifd ? reader.read(*ifd, 2) : std::nullopt;
  if (!entries) return std::nullopt;
  for (std::uint32_t i = 0; i < *entries; ++i) {
    // The sum is 64-bit, so an IFD offset near 2^32 cannot wrap. An entry holds the tag (2 bytes),
    // the type (2), the count (4) and the value (4); a single SHORT lies in the first two bytes of
    // the value.
    const std::uint64_t entry = std::uint64_t{*ifd} + 2 + i * kEntryBytes;
    if (reader.read(entry, 2) != kOrientationTag) continue;
    const auto value = reader.read(entry + 8, 2);
    // The first orientation entry decides the result: a wrong type, a count other than 1 or a
    // value outside 1..8 gives nothing, with no later entry tried.
    if (reader.read(entry + 2, 2) != kShortType || reader.read(entry + 4, 4) != 1u || !value ||
        *value < 1 || *value > 8)
      return std::nullopt;
    return static_cast<int>(*value);
  }
  return std::nullopt;
}

bitmap::Pixels orient(bitmap::Pixels stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const int w = stored.width, h = stored.height;
  const bool quarter = turnsQuarter(orientation);
  // Swapping the sides keeps w times h pixels, so the stored buffer's size fits the shown picture.
  bitmap::Pixels shown{quarter ? h : w, quarter ? w : h,
                       std::vector<std::uint8_t>(stored.bgra.size())};
  // The stored pixel each shown pixel (x, y) comes from.
  auto source = [&](int x, int y) -> std::pair<int, int> {
    switch (orientation) {
      case 2:
        return {w - 1 - x, y};
      case 3:
        return {w - 1 - x, h - 1 - y};
      case 4:
        return {x, h - 1 - y};
      case 5:
        return {y, x};
      case 6:
        // For example, shown (0, 0) comes from stored (0, h - 1): turning clockwise puts the
        // bottom-left corner at the top left.
        return {y, h - 1 - x};
      case 7:
        return {w - 1 - y, h - 1 - x};
      default:  // 8
        return {w - 1 - y, x};
    }
  };
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const auto [sx, sy] = source(x, y);
      std::memcpy(&shown.bgra[bitmap::bgraBytes(shown.width, y) + bitmap::bgraBytes(x, 1)],
                  &stored.bgra[bitmap::bgraBytes(w, sy) + bitmap::bgraBytes(sx, 1)], 4);
    }
  }
  return shown;
}

}  // namespace kelvaro::picture
