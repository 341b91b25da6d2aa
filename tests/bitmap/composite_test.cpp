// Mask compositing: exhaustive equality with the double-precision formulas,
// the pump contract, and refusal of short inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>

#include "bitmap/ops.h"
#include "fixtures.h"
#include "reference.h"

namespace kelvaro::bitmap {
namespace {

using testing::makePicture;

// A plain 24-bit header followed by one byte per value of `count`
// combinations, filled by `byteOf`.
template <class ByteOf>
BitmapBytes enumerated(std::size_t count, ByteOf byteOf) {
  // The header is taken from a 1x1 picture, but the body holds count free bytes. Compositing uses
  // the first input's length, so every one of those bytes is computed.
  const BitmapBytes header = makePicture({1, 1}, 0);
  BitmapBytes bytes(kHeaderSize + count);
  std::copy_n(header.begin(), kHeaderSize, bytes.begin());
  for (std::size_t i = 0; i < count; ++i) bytes[kHeaderSize + i] = byteOf(i);
  return bytes;
}

// All 256^3 (a, b, m) triples through both the vectorised loop and the pumped
// loop, against the sum of the two double-precision quotients.
TEST(Blend, EqualsDoubleFormulaForEveryTriple) {
  // The 2^24 indices split into three bytes. The top byte is a, the middle byte is b and the low
  // byte is m, so index 0x010203 tests a=1, b=2, m=3.
  const std::size_t count = std::size_t{1} << 24;
  const BitmapBytes base = enumerated(count, [](std::size_t i) { return std::uint8_t(i >> 16); });
  const BitmapBytes overlay = enumerated(count, [](std::size_t i) { return std::uint8_t(i >> 8); });
  const BitmapBytes mask = enumerated(count, [](std::size_t i) { return std::uint8_t(i); });
  std::size_t pumps = 0;
  auto fast = blendThroughMask(base, overlay, mask);
  auto pumped = blendThroughMask(base, overlay, mask, [&pumps] { ++pumps; });
  ASSERT_TRUE(fast);
  ASSERT_TRUE(pumped);
  // The pumped run must call the pump exactly once per computed byte, 16,777,216 times here.
  EXPECT_EQ(pumps, count);
  // ASSERT stops at the first mismatch, so one fault does not print millions of failures.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t expected = reference::blendByte(
        base[kHeaderSize + i], overlay[kHeaderSize + i], mask[kHeaderSize + i]);
    ASSERT_EQ((*fast)[kHeaderSize + i], expected) << "triple " << i;
    ASSERT_EQ((*pumped)[kHeaderSize + i], expected) << "triple " << i;
  }
}

TEST(Multiply, EqualsDoubleFormulaForEveryPair) {
  const std::size_t count = std::size_t{1} << 16;
  // The 2^16 indices split into the picture byte (high) and the mask byte (low).
  const BitmapBytes picture = enumerated(count, [](std::size_t i) { return std::uint8_t(i >> 8); });
  const BitmapBytes mask = enumerated(count, [](std::size_t i) { return std::uint8_t(i); });
  auto fast = multiplyByMask(picture, mask);
  // Any pump, even one that does nothing, runs the pumped form, so both forms are checked against
  // the formula.
  auto pumped = multiplyByMask(picture, mask, [] {});
  ASSERT_TRUE(fast);
  ASSERT_TRUE(pumped);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t expected =
        reference::multiplyByte(picture[kHeaderSize + i], mask[kHeaderSize + i]);
    ASSERT_EQ((*fast)[kHeaderSize + i], expected) << "pair " << i;
    ASSERT_EQ((*pumped)[kHeaderSize + i], expected) << "pair " << i;
  }
}

TEST(Composite, ByteCases) {
  struct BlendCase {
    int a, b, m, out;
  };
  // These agree with a*(255-m)/255 + b*m/255. With a=100, b=200, m=51 that is 80 + 40 = 120. With
  // m=0 the result is a, and with m=255 it is b.
  for (const BlendCase& c :
       {BlendCase{0, 255, 128, 128}, BlendCase{255, 0, 128, 127}, BlendCase{100, 200, 51, 120},
        BlendCase{37, 201, 0, 37}, BlendCase{37, 201, 255, 201}}) {
    EXPECT_EQ(blendByte(std::uint8_t(c.a), std::uint8_t(c.b), std::uint8_t(c.m)), c.out);
  }
  struct MultiplyCase {
    int a, m, out;
  };
  for (const MultiplyCase& c :
       {MultiplyCase{255, 128, 128}, MultiplyCase{100, 128, 50}, MultiplyCase{1, 254, 0},
        MultiplyCase{200, 255, 200}, MultiplyCase{200, 0, 0}}) {
    EXPECT_EQ(multiplyByte(std::uint8_t(c.a), std::uint8_t(c.m)), c.out);
  }
}

TEST(Blend, SamePictureThriceOrSameBaseAndOverlayComesBack) {
  const BitmapBytes picture = makePicture({63, 4, 0, 3}, 10);
  const BitmapBytes mask = makePicture({63, 4, 0, 3}, 11);
  // Whatever the mask, a base blended with an identical overlay comes back byte for byte, header
  // included.
  EXPECT_EQ(*blendThroughMask(picture, picture, picture), picture);
  EXPECT_EQ(*blendThroughMask(picture, picture, mask), picture);
}

// The header is the first input's, whatever the others' say, and the length is
// the first input's even when the others are longer; padding and trailing
// bytes are mixed like pixel bytes.
TEST(Composite, FirstInputDecidesHeaderAndLength) {
  const BitmapBytes base = makePicture({63, 2, 0, 4}, 1);
  const BitmapBytes overlay = makePicture({64, 64}, 2);
  BitmapBytes white = makePicture({64, 64}, 3);
  // Everything after the header becomes 255, so blending takes the overlay byte and multiplying
  // keeps the base byte.
  std::fill(white.begin() + kHeaderSize, white.end(), 255);
  auto blended = blendThroughMask(base, overlay, white);
  ASSERT_TRUE(blended);
  ASSERT_EQ(blended->size(), base.size());
  EXPECT_TRUE(std::equal(base.begin(), base.begin() + kHeaderSize, blended->begin()));
  // The overlay is 64x64 and far longer than the base, but only its first base.size() bytes appear
  // in the result.
  EXPECT_TRUE(
      std::equal(blended->begin() + kHeaderSize, blended->end(), overlay.begin() + kHeaderSize));
  auto kept = multiplyByMask(base, white);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, base);
}

TEST(Composite, ShortOrForeignInputsAreRefusedWithoutPumping) {
  const BitmapBytes picture = makePicture({2, 3}, 1);
  const BitmapBytes shorter(picture.begin(), picture.end() - 1);
  BitmapBytes thirtyTwoBit = picture;
  // Offset 28 holds the bits-per-pixel field, so this picture now claims 32 bits.
  thirtyTwoBit[28] = 32;
  BitmapBytes v4Header = picture;
  // A 108-byte info header on the mask is refused, so each input is checked, not only the first.
  writeHeaderInt(v4Header, kInfoSizePos, 108);
  const BitmapBytes headerOnly(picture.begin(), picture.begin() + 54);
  int pumps = 0;
  auto pump = [&pumps] { ++pumps; };
  struct Case {
    const char* name;
    OpResult result;
    BitmapError expected;
  };
  // Every call runs while the array is built, most of them with the counting pump, before the
  // check below.
  const Case cases[] = {
      {"empty base", blendThroughMask(BitmapBytes{}, picture, picture, pump),
       BitmapError::NoPixelBytes},
      {"header-only base", blendThroughMask(headerOnly, picture, picture, pump),
       BitmapError::NoPixelBytes},
      {"short overlay", blendThroughMask(picture, shorter, picture, pump),
       BitmapError::PartnerShorterThanFirst},
      {"short mask", blendThroughMask(picture, picture, shorter, pump),
       BitmapError::PartnerShorterThanFirst},
      {"short mask, no pump", blendThroughMask(picture, picture, shorter),
       BitmapError::PartnerShorterThanFirst},
      {"empty picture", multiplyByMask(BitmapBytes{}, picture, pump), BitmapError::NoPixelBytes},
      {"short mask for multiply", multiplyByMask(picture, shorter, pump),
       BitmapError::PartnerShorterThanFirst},
      {"short mask for multiply, no pump", multiplyByMask(picture, headerOnly),
       BitmapError::PartnerShorterThanFirst},
      {"32-bit base", blendThroughMask(thirtyTwoBit, picture, picture, pump),
       BitmapError::NotUncompressed24Bit},
      {"V4 header on the mask", blendThroughMask(picture, picture, v4Header, pump),
       BitmapError::NotPlainLayout},
      {"32-bit picture to multiply", multiplyByMask(thirtyTwoBit, picture),
       BitmapError::NotUncompressed24Bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.result);
    EXPECT_EQ(c.result.error(), c.expected);
  }
  // No refused call reached the pump, so all inputs are checked before the first byte is computed.
  EXPECT_EQ(pumps, 0);
  // 55 bytes is the shortest accepted first input: one computed byte, one pump call.
  const BitmapBytes oneByte(picture.begin(), picture.begin() + 55);
  // The overlay and mask here are longer than the 55-byte base, and that is accepted.
  EXPECT_EQ(blendThroughMask(oneByte, picture, picture, pump)->size(), 55u);
  EXPECT_EQ(pumps, 1);
}

TEST(Pump, CalledOnceBeforeEveryByteFromBothForms) {
  const BitmapBytes picture = makePicture({64, 64}, 4);
  const BitmapBytes mask = makePicture({64, 64}, 5);
  int pumps = 0;
  std::function<void()> counting = [&pumps] { ++pumps; };
  // Passing through a const std::function reference tests the type-erased form of the pump
  // parameter.
  const std::function<void()>& erased = counting;
  ASSERT_TRUE(blendThroughMask(picture, picture, mask, erased));
  // 64 x 64 pixels x 3 bytes = 12288. The 192-byte rows need no padding, so there is one call per
  // pixel byte.
  EXPECT_EQ(pumps, 12288);
  pumps = 0;
  ASSERT_TRUE(multiplyByMask(picture, mask, [&pumps] { ++pumps; }));
  EXPECT_EQ(pumps, 12288);
  // An empty function means no pump.
  EXPECT_EQ(*multiplyByMask(picture, mask, std::function<void()>{}),
            *multiplyByMask(picture, mask));
}

// A handler nested in the pump may rewrite or free the very buffers the caller
// passed in (and other state); the result is computed from the inputs as they
// were at the call, and nothing reads freed memory (sanitizer build).
TEST(Pump, NestedChangesDoNotReachTheResult) {
  BitmapBytes base = makePicture({63, 5, 0, 2}, 6);
  BitmapBytes overlay = makePicture({63, 5, 0, 2}, 7);
  BitmapBytes mask = makePicture({63, 5, 0, 2}, 8);
  // The expected results are computed from the reference twins before any meddling starts.
  const BitmapBytes expectedBlend = reference::blendThroughMask(base, overlay, mask);
  const BitmapBytes expectedMultiply = reference::multiplyByMask(base, mask);
  std::size_t calls = 0;
  std::vector<int> externalLog;
  auto meddle = [&] {
    ++calls;
    externalLog.push_back(static_cast<int>(calls));
    // At call 3 the overlay is zeroed in place, at call 10 the mask's storage is replaced, and at
    // call 20 the base is emptied. The result must still match, so nothing read after the first
    // pump can come from the caller's vectors.
    if (calls == 3) std::fill(overlay.begin(), overlay.end(), 0);
    if (calls == 10) mask.assign(mask.size() * 4, 9);  // reallocates
    if (calls == 20) base.clear();
  };
  auto blended = blendThroughMask(base, overlay, mask, meddle);
  ASSERT_TRUE(blended);
  EXPECT_EQ(*blended, expectedBlend);
  // The log holds one entry per computed byte, so the pump keeps running for every byte while the
  // buffers change.
  EXPECT_EQ(externalLog.size(), expectedBlend.size() - kHeaderSize);

  // The base and mask are rebuilt after the blend pass changed them, and calls is reset so the
  // triggers fire again. The overlay stays zeroed, but multiplying does not read it.
  base = makePicture({63, 5, 0, 2}, 6);
  mask = makePicture({63, 5, 0, 2}, 8);
  calls = 0;
  auto multiplied = multiplyByMask(base, mask, meddle);
  ASSERT_TRUE(multiplied);
  EXPECT_EQ(*multiplied, expectedMultiply);
}

}  // namespace
}  // namespace kelvaro::bitmap
