/*
 * Tests the JPEG quality estimate. closestIjgQuality maps a luminance quantisation table back to a
 * libjpeg quality, firstComponentTable finds the table used by the frame's first component, and
 * estimateJpegQuality applies both to a whole stream. Streams from our encoder and from a plain
 * libjpeg encode must both give back the quality they were made with. A stream that lacks a frame,
 * a table or enough bytes gives no estimate.
 */
#include "blp/quality_estimate.h"

#include <gtest/gtest.h>

#include "blp_test_support.h"
#include "blp/jpeg_codec.h"

namespace kelvaro::blp {
namespace {

TEST(QualityEstimate, EveryScaledTableIsTracedBackToAQualityMakingThatTable) {
  // Several qualities can scale to the same table, so the test asks only that the estimate
  // rebuilds that table, not that it returns the same number.
  for (int q = 1; q <= 100; ++q) {
    const int estimated = closestIjgQuality(ijgLuminanceTable(q));
    EXPECT_EQ(ijgLuminanceTable(estimated), ijgLuminanceTable(q)) << q << " -> " << estimated;
  }
  // libjpeg's anchor points: 50 is the standard table itself, 100 all ones.
  EXPECT_EQ(ijgLuminanceTable(50)[0], 16);
  QuantTable ones;
  ones.fill(1);
  EXPECT_EQ(ijgLuminanceTable(100), ones);
}

TEST(QualityEstimate, ReadsTheQualityOfOurStreamsAndOfPlainLibjpegOnes) {
  const Pixels photo = testing::syntheticPhoto(32, 24, 3);
  for (int q : {5, 20, 50, 75, 80, 85, 97}) {
    auto ours = encodeRawJpeg(photo.bgra, photo.width, photo.height, q);
    ASSERT_TRUE(ours);
    EXPECT_EQ(estimateJpegQuality(*ours), q);
    EXPECT_EQ(estimateJpegQuality(testing::bareEncode(photo, q)), q);
  }
  // libjpeg takes quality 0 as 1.
  auto zero = encodeRawJpeg(photo.bgra, photo.width, photo.height, 0);
  ASSERT_TRUE(zero);
  EXPECT_EQ(estimateJpegQuality(*zero), 1);
}

TEST(QualityEstimate, SixteenBitTablesAreRead) {
  // SOI, a 16-bit DQT of table 1 (every step 300), then SOF0 whose first component uses it.
  std::vector<std::uint8_t> stream{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 2 + 1 + 128, 0x11};
  // The bytes 0x01 0x2C are 300 in big-endian order.
  for (int k = 0; k < 64; ++k) stream.insert(stream.end(), {0x01, 0x2C});
  // An SOF0 of length 11: 8-bit precision, height 1, width 1, and one component with id 1,
  // sampling 0x11 and table 1.
  stream.insert(stream.end(), {0xFF, 0xC0, 0x00, 11, 8, 0, 1, 0, 1, 1, 1, 0x11, 1});
  const auto table = firstComponentTable(stream);
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[63], 300);
  EXPECT_EQ(closestIjgQuality(*table), 1);
}

TEST(QualityEstimate, MalformedStreamsGiveNoEstimate) {
  const Pixels photo = testing::syntheticPhoto(16, 16, 1);
  auto good = encodeRawJpeg(photo.bgra, 16, 16, 80);
  ASSERT_TRUE(good);
  const std::vector<std::uint8_t> stream = *good;
  auto cut = [&](std::size_t n) {
    return std::vector<std::uint8_t>(stream.begin(), stream.begin() + n);
  };
  std::vector<std::uint8_t> noFrame{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02};
  std::vector<std::uint8_t> missingTable = stream;
  // The frame's first component asks for table 2, which no DQT defined.
  for (std::size_t i = 2; i + 12 < missingTable.size(); ++i) {
    if (missingTable[i] == 0xFF && missingTable[i + 1] == 0xC0) {
      // Counting from the marker: 2 marker bytes, 2 length bytes, 6 bytes for precision, height,
      // width and component count, then 2 bytes for the first component's id and sampling. That
      // lands on the first component's table selector.
      missingTable[i + 2 + 2 + 6 + 2] = 2;
      break;
    }
  }
  const std::vector<std::vector<std::uint8_t>> cases{
      {}, {0xFF}, {0x89, 'P', 'N', 'G'}, cut(4), cut(30), noFrame, missingTable};
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_FALSE(estimateJpegQuality(cases[i])) << "case " << i;
}

}  // namespace
}  // namespace kelvaro::blp
