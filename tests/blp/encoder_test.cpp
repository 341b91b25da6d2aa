/*
 * Tests encodeBlp and encodeBlpWithAlpha. It checks the header fields, mip offsets and sizes that
 * tile the file with no gaps, and that every level is a baseline four-component JPEG stream once
 * the shared header is put in front of its chunk. It also covers determinism and quality clamping,
 * opaque stored alpha, a smooth 8-bit alpha and rejection of unsound pictures. Decoded quality and
 * samples are compared with a plain libjpeg encode of the same reduced level from bareEncode. A
 * last test checks sharedHeaderLength on hand-made streams.
 */
#include "blp/encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "blp_test_support.h"

namespace kelvaro::blp {
namespace {

using testing::bareDecode;
using testing::bareEncode;
using testing::psnr;
using testing::syntheticPhoto;

// Records a test failure on error and returns an empty file, so the caller can carry on.
std::vector<std::uint8_t> encodeOk(const Pixels& p, int quality) {
  auto r = encodeBlp(p, quality);
  EXPECT_TRUE(r) << toString(r.error());
  return r ? std::move(*r) : std::vector<std::uint8_t>{};
}

// Level k's complete stream: the shared header followed by its chunk.
std::vector<std::uint8_t> levelStream(const std::vector<std::uint8_t>& file, int k) {
  // Reassembles level k: the header shared by all levels sits at kJpegHeader with the length
  // stored at kJpegHeaderSize, and the level's offset and size locate its own chunk. The file must
  // be well formed, since nothing here checks bounds.
  const std::span<const std::uint8_t> f(file);
  const std::size_t header = littleEndian32(f, layout::kJpegHeaderSize);
  const std::size_t offset = littleEndian32(f, layout::kMipOffsets + 4 * k);
  const std::size_t size = littleEndian32(f, layout::kMipSizes + 4 * k);
  std::vector<std::uint8_t> s(file.begin() + layout::kJpegHeader,
                              file.begin() + layout::kJpegHeader + header);
  s.insert(s.end(), file.begin() + offset, file.begin() + offset + size);
  return s;
}

// The photographs of these tests: four 64x64 cuts of one 512x512 picture, and the picture.
std::vector<Pixels> photographs() {
  const Pixels big = syntheticPhoto(512, 512, 42);
  // The cuts include the one at (448, 448), which ends exactly at the 512-pixel edge.
  return {testing::crop(big, 0, 0, 64, 64), testing::crop(big, 200, 120, 64, 64),
          testing::crop(big, 448, 448, 64, 64), testing::crop(big, 37, 301, 64, 64), big};
}

TEST(EncodeBlp, HeaderOffsetsAndSizesAreConsistentAndInBounds) {
  for (auto [w, h] : {std::pair{64, 64}, std::pair{512, 512}, std::pair{37, 5}, std::pair{1, 1},
                      std::pair{1, 300}}) {
    const std::vector<std::uint8_t> file = encodeOk(syntheticPhoto(w, h, 1), 85);
    const std::span<const std::uint8_t> f(file);
    ASSERT_GT(file.size(), layout::kJpegHeader);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "BLP1");
    EXPECT_EQ(littleEndian32(f, layout::kContent), 0u);
    EXPECT_EQ(littleEndian32(f, layout::kAlphaBits), 0u);
    EXPECT_EQ(littleEndian32(f, layout::kWidth), static_cast<std::uint32_t>(w));
    EXPECT_EQ(littleEndian32(f, layout::kHeight), static_cast<std::uint32_t>(h));
    EXPECT_EQ(littleEndian32(f, layout::kExtra), 5u);
    EXPECT_EQ(littleEndian32(f, layout::kHasMipmaps), 1u);
    const std::size_t header = littleEndian32(f, layout::kJpegHeaderSize);
    // The shared header must be more than 200 bytes, so the tables sit in it rather than in each
    // level, and at most 624.
    EXPECT_LE(header, 624u);
    EXPECT_GT(header, 200u) << "tables should be shared";
    const int levels = layout::mipCount(w, h);
    // The first chunk starts right after the shared header and each later one where the previous
    // ended; slots past the level count, up to kMaxMips, stay zero.
    std::size_t expectedOffset = layout::kJpegHeader + header;
    for (int k = 0; k < layout::kMaxMips; ++k) {
      const std::size_t offset = littleEndian32(f, layout::kMipOffsets + 4 * k);
      const std::size_t size = littleEndian32(f, layout::kMipSizes + 4 * k);
      if (k >= levels) {
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(size, 0u);
        continue;
      }
      EXPECT_EQ(offset, expectedOffset) << "level " << k;
      EXPECT_GT(size, 0u);
      expectedOffset = offset + size;
    }
    EXPECT_EQ(expectedOffset, file.size()) << "chunks end the file without gaps";
  }
}

TEST(EncodeBlp, LevelsAreGameReadyJpegStreamsOfTheirSizes) {
  const std::vector<std::uint8_t> file = encodeOk(syntheticPhoto(64, 64, 2), 80);
  // 64x64 halves down to 1x1 in seven levels.
  const int expected[] = {64, 32, 16, 8, 4, 2, 1};
  for (int k = 0; k < 7; ++k) {
    const std::vector<std::uint8_t> s = levelStream(file, k);
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[0], 0xFF);
    EXPECT_EQ(s[1], 0xD8);
    EXPECT_EQ(s[s.size() - 2], 0xFF);
    EXPECT_EQ(s.back(), 0xD9);
    // Walk the segments up to the scan: no Adobe, no restarts, one baseline 4x(1x1) frame.
    std::size_t at = 2;
    bool sawFrame = false;
    // Stops at the first SOS (0xDA). Each segment is 0xFF, a marker code and a two-byte big-endian
    // length that counts itself but not the marker.
    while (at + 4 <= s.size() && s[at + 1] != 0xDA) {
      const int marker = s[at + 1];
      const std::size_t len = static_cast<std::size_t>(s[at + 2]) << 8 | s[at + 3];
      EXPECT_NE(marker, 0xEE) << "Adobe marker";
      EXPECT_NE(marker, 0xDD) << "restart interval";
      // 0xC1..0xCF are the other frame types; 0xC4 (Huffman tables) and 0xCC (arithmetic
      // conditioning) are not frames, so they are let through.
      if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) {
        ADD_FAILURE() << "non-baseline frame " << marker;
      }
      if (marker == 0xC0) {
        sawFrame = true;
        // SOF0 body: precision, big-endian height and width, the component count, then id,
        // sampling and table for each component.
        EXPECT_EQ(s[at + 4], 8);
        EXPECT_EQ(s[at + 5] << 8 | s[at + 6], expected[k]);
        EXPECT_EQ(s[at + 7] << 8 | s[at + 8], expected[k]);
        ASSERT_EQ(s[at + 9], 4);
        for (int c = 0; c < 4; ++c) {
          EXPECT_EQ(s[at + 10 + 3 * c + 1], 0x11) << "sampling of component " << c;
          EXPECT_EQ(s[at + 10 + 3 * c + 2], 0) << "one quantisation table";
        }
      }
      // Skips the marker and its length; a length that runs past the end stops the loop at its
      // bounds test.
      at += 2 + len;
    }
    EXPECT_TRUE(sawFrame) << "level " << k;
  }
}

TEST(EncodeBlp, EqualInputsGiveEqualBytesAndQualityIsClamped) {
  const Pixels p = syntheticPhoto(64, 64, 5);
  EXPECT_EQ(encodeOk(p, 85), encodeOk(p, 85));
  // Quality is clamped to 0..100: -20 gives the same bytes as 0, and 250 the same as 100.
  EXPECT_EQ(encodeOk(p, -20), encodeOk(p, 0));
  EXPECT_EQ(encodeOk(p, 250), encodeOk(p, 100));
  EXPECT_LT(encodeOk(p, 10).size(), encodeOk(p, 95).size());
}

TEST(EncodeBlp, StoresOpaqueAlphaWhateverTheInput) {
  Pixels p = syntheticPhoto(16, 16, 9);
  // Alpha is the low byte of the byte offset, so it varies across the picture; the encoder must
  // still store 255.
  for (std::size_t i = 3; i < p.bgra.size(); i += 4) p.bgra[i] = static_cast<std::uint8_t>(i);
  auto d = decodeBlp(encodeOk(p, 90));
  ASSERT_TRUE(d) << toString(d.error());
  for (const Mip& m : d->mips) {
    for (std::size_t i = 3; i < m.bgra.size(); i += 4) ASSERT_EQ(m.bgra[i], 255);
  }
}

TEST(EncodeBlpWithAlpha, KeepsASmoothAlphaAtEveryLevel) {
  const Pixels p = testing::withAlphaRamp(photographs()[2]);
  auto file = encodeBlpWithAlpha(p, 85);
  ASSERT_TRUE(file) << toString(file.error());
  EXPECT_EQ(littleEndian32(*file, layout::kAlphaBits), 8u);
  auto d = decodeBlp(*file);
  ASSERT_TRUE(d) << toString(d.error());
  EXPECT_EQ(d->alphaBits, 8u);
  ASSERT_EQ(d->mips.size(), 7u);
  // Level 0's alpha must reach 35 dB against the ramp, and each later level must reach it against
  // the ramp reduced by reduceArea to that level's size.
  EXPECT_GE(testing::alphaPsnr(d->mips[0].bgra, p.bgra), 35.0);
  EXPECT_GE(psnr(d->mips[0].bgra, p.bgra), 30.0) << "the colours suffer no more than usual";
  for (std::size_t k = 1; k < d->mips.size(); ++k) {
    const Pixels level = reduceArea(p, d->mips[k].width, d->mips[k].height);
    EXPECT_GE(testing::alphaPsnr(d->mips[k].bgra, level.bgra), 35.0) << "level " << k;
  }
  EXPECT_EQ(encodeBlpWithAlpha(Pixels{0, 1, {}}, 85).error(), BlpError::BadDimensions);
}

TEST(EncodeBlp, RejectsUnsoundPictures) {
  EXPECT_EQ(encodeBlp(Pixels{0, 4, {}}, 85).error(), BlpError::BadDimensions);
  // A 4x4 picture needs 64 bytes but gets 3; width 4097 is rejected even with a full pixel buffer.
  EXPECT_EQ(encodeBlp(Pixels{4, 4, std::vector<std::uint8_t>(3)}, 85).error(),
            BlpError::BadDimensions);
  EXPECT_EQ(encodeBlp(Pixels{4097, 1, std::vector<std::uint8_t>(4097 * 4)}, 85).error(),
            BlpError::BadDimensions);
}

// The container must cost nothing in quality: every level decoded through our decoder is at
// most 0.5 dB below a plain libjpeg encode of the same reduced level at the same quality.
TEST(EncodeBlp, RoundTripQualityMatchesPlainLibjpeg) {
  for (int quality : {50, 85, 100}) {
    for (const Pixels& photo : photographs()) {
      auto decoded = decodeBlp(encodeOk(photo, quality));
      ASSERT_TRUE(decoded) << toString(decoded.error());
      const int levels = layout::mipCount(photo.width, photo.height);
      ASSERT_EQ(decoded->mips.size(), static_cast<std::size_t>(levels));
      for (int k = 0; k < levels; ++k) {
        Pixels source =
            reduceArea(photo, layout::mipSide(photo.width, k), layout::mipSide(photo.height, k));
        int w = 0;
        int h = 0;
        // The reference encodes the same reduced level with plain libjpeg at the same quality and
        // decodes it the same way.
        const std::vector<std::uint8_t> plain = bareDecode(bareEncode(source, quality), &w, &h);
        const double ours = psnr(decoded->mips[k].bgra, source.bgra);
        const double reference = psnr(plain, source.bgra);
        EXPECT_GE(ours, reference - 0.5) << photo.width << "px q" << quality << " level " << k;
        // At quality 100 the full-size level must also reach 45 dB outright.
        if (quality == 100 && k == 0) {
          EXPECT_GE(ours, 45.0) << photo.width << "px";
        }
      }
    }
  }
}

// Writing the tables ahead of the frame must not change a single decoded sample.
TEST(EncodeBlp, LevelSamplesEqualThoseOfAPlainEncode) {
  const Pixels photo = photographs()[1];
  const std::vector<std::uint8_t> file = encodeOk(photo, 85);
  for (int k = 0; k < 7; ++k) {
    // photographs()[1] is 64x64, so level k is 64>>k pixels square, down to 1 at k = 6.
    const int side = 64 >> k;
    const Pixels level = reduceArea(photo, side, side);
    int w = 0;
    int h = 0;
    // The decoded samples must match byte for byte: the reassembled level stream against a plain
    // quality-85 encode of the same reduced level.
    EXPECT_EQ(bareDecode(levelStream(file, k), &w, &h), bareDecode(bareEncode(level, 85), &w, &h))
        << "level " << k;
  }
}

TEST(SharedHeader, IsTheLongestCommonPrefixBeforeAnyScan) {
  using Streams = std::vector<std::vector<std::uint8_t>>;
  // SOI, a 4-byte APP0, then SOS: the prefix stops at the scan even for one stream.
  const std::vector<std::uint8_t> one = {0xFF, 0xD8, 0xFF, 0xE0, 0,    2,   0xFF,
                                         0xDA, 0,    2,    9,    0xFF, 0xD9};
  // A single stream's shared header runs up to its SOS, which is 6 bytes.
  EXPECT_EQ(sharedHeaderLength(Streams{one}), 6u);
  std::vector<std::uint8_t> two = one;
  two[5] = 3;
  // Byte 5, the APP0 length's low byte, now differs between the streams, so only the first 5 bytes
  // are shared.
  EXPECT_EQ(sharedHeaderLength(Streams{one, two}), 5u);
  std::vector<std::uint8_t> longApp = {0xFF, 0xD8, 0xFF, 0xE0, 0x03, 0x00};
  // The APP0 length is 0x300, so the identical streams share 2+0x300 = 770 bytes before the SOS,
  // yet the result is 624, so the length is limited to 624.
  longApp.resize(2 + 0x300, 0x11);
  longApp.insert(longApp.end(), {0xFF, 0xDA, 0, 2, 0xFF, 0xD9});
  EXPECT_EQ(sharedHeaderLength(Streams{longApp, longApp}), 624u);
}

}  // namespace
}  // namespace kelvaro::blp
