// The IJG quality a JPEG stream was made with, told from its quantisation tables: libjpeg
// derives every table from one standard table and the quality, so the table of the first
// frame component is compared with the standard luminance table scaled for each quality.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kelvaro::blp {

// 64 quantisation steps in natural (row by row) order.
using QuantTable = std::array<std::uint16_t, 64>;

// Rule: libjpeg's quality q (clamped to 1..100) scales the standard luminance table by
// 5000 / q percent below 50 and by 200 - 2q percent from 50, rounding half up, each step
// then clamped to 1..255 (baseline tables).
QuantTable ijgLuminanceTable(int quality);

// The table the frame's first component quantises with, from the DQT segments ahead of the
// frame header; none when the stream is not a well-formed JPEG up to its frame or lacks it.
std::optional<QuantTable> firstComponentTable(std::span<const std::uint8_t> stream);

// Rule: the quality 1..100 whose scaled table has the smallest sum of absolute differences
// from `table`; among equals the lowest such quality.
int closestIjgQuality(const QuantTable& table);

// firstComponentTable followed by closestIjgQuality.
std::optional<int> estimateJpegQuality(std::span<const std::uint8_t> stream);

}  // namespace kelvaro::blp
