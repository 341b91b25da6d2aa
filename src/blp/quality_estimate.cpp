#include "blp/quality_estimate.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kelvaro::blp {
namespace {

// The luminance table of the JPEG standard's informative annex, natural order.
constexpr QuantTable kStandardLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// Zigzag position -> natural position: DQT segments list their steps in zigzag order.
constexpr std::array<std::uint8_t, 64> kZigzagToNatural = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kDqt = 0xDB;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kEoi = 0xD9;

// Rule: SOF0..SOF15 are C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool isFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Rule: a DQT payload is a run of tables, each a byte of precision (high nibble, 0 for 8-bit
// steps, 1 for 16-bit big-endian ones) and id (low nibble) followed by 64 steps in zigzag order.
bool readDqt(std::span<const std::uint8_t> payload, std::array<std::optional<QuantTable>, 4>& out) {
  std::size_t at = 0;
  while (at < payload.size()) {
    const unsigned precision = payload[at] >> 4;
    const unsigned id = payload[at] & 0x0F;
    if (precision > 1 || id > 3) return false;
    const std::size_t stepBytes = precision == 0 ? 1 : 2;
    if (payload.size() - at - 1 < 64 * stepBytes) return false;
    QuantTable table{};
    for (std::size_t k = 0; k < 64; ++k) {
      const std::size_t p = at + 1 + k * stepBytes;
      table[kZigzagToNatural[k]] = static_cast<std::uint16_t>(
          precision == 0 ? payload[p] : (payload[p] << 8 | payload[p + 1]));
    }
    out[id] = table;
    at += 1 + 64 * stepBytes;
  }
  return true;
}

}  // namespace

QuantTable ijgLuminanceTable(int quality) {
  const int q = std::clamp(quality, 1, 100);
  const long scale = q < 50 ? 5000 / q : 200 - 2 * q;
  QuantTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const long step = (kStandardLuminance[i] * scale + 50) / 100;
    table[i] = static_cast<std::uint16_t>(std::clamp(step, 1L, 255L));
  }
  return table;
}

std::optional<QuantTable> firstComponentTable(std::span<const std::uint8_t> stream) {
  if (stream.size() < 2 || stream[0] != 0xFF || stream[1] != kSoi) return std::nullopt;
  std::array<std::optional<QuantTable>, 4> tables;
  std::size_t at = 2;
  while (at + 4 <= stream.size()) {
    if (stream[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = stream[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == kSos || marker == kEoi) return std::nullopt;  // no frame header first
    const std::size_t length = static_cast<std::size_t>(stream[at + 2]) << 8 | stream[at + 3];
    if (length < 2 || length > stream.size() - at - 2) return std::nullopt;
    const auto payload = stream.subspan(at + 4, length - 2);
    if (marker == kDqt && !readDqt(payload, tables)) return std::nullopt;
    if (isFrameMarker(marker)) {
      // Precision, height, width, component count, then the first component's id,
      // sampling and table id.
      if (payload.size() < 9 || payload[5] == 0) return std::nullopt;
      const unsigned id = payload[8];
      if (id > 3) return std::nullopt;
      return tables[id];
    }
    at += 2 + length;
  }
  return std::nullopt;
}

int closestIjgQuality(const QuantTable& table) {
  int best = 1;
  long bestDistance = std::numeric_limits<long>::max();
  for (int q = 1; q <= 100; ++q) {
    const QuantTable scaled = ijgLuminanceTable(q);
    long distance = 0;
    for (std::size_t i = 0; i < table.size(); ++i)
      distance += std::labs(long{table[i]} - scaled[i]);
    if (distance < bestDistance) {
      best = q;
      bestDistance = distance;
    }
  }
  return best;
}

std::optional<int> estimateJpegQuality(std::span<const std::uint8_t> stream) {
  const auto table = firstComponentTable(stream);
  if (!table) return std::nullopt;
  return closestIjgQuality(*table);
}

}  // namespace kelvaro::blp
