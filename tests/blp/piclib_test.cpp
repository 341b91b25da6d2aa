/*
 * Tests PicConv, the C entry point that turns a BMP into a BLP. A call with a null destination
 * returns the size needed, and a call with a buffer fills it and returns the same count. The
 * output is compared byte for byte with convertBmpToBlp, the C++ path. Guard bytes around the
 * buffer catch writes outside it. Further cases check that a result remembered from an earlier
 * call, in this thread or in another, never answers for a different input or quality, and that
 * every failure returns zero or less and leaves the destination untouched.
 */
#include "blp/piclib.h"

#include <gtest/gtest.h>

#include <thread>

#include "blp_test_support.h"
#include "blp/decoder.h"
#include "blp/encoder.h"

namespace kelvaro::blp {
namespace {

constexpr std::size_t kGuard = 64;
constexpr std::uint8_t kGuardByte = 0xA5;

// Sizing call, then a filling call into a buffer of N bytes framed by guard bytes.
struct Conversion {
  std::int32_t sized = 0;
  std::int32_t filled = 0;
  std::vector<std::uint8_t> output;
  bool guardsIntact = true;
};

Conversion convertTwice(const std::vector<std::uint8_t>& bmp, int quality) {
  Conversion c;
  // Mode 2 with a null destination only reports the size.
  c.sized = PicConv(2, bmp.data(), static_cast<std::int32_t>(bmp.size()), nullptr, 0, quality);
  // If the sizing call fails, filled stays 0 and output stays empty.
  if (c.sized <= 0) return c;
  // The buffer holds exactly sized bytes between two guard runs. For sized 5000 it is 5128 bytes
  // long, with the output at bytes 64 to 5063.
  std::vector<std::uint8_t> buffer(kGuard + static_cast<std::size_t>(c.sized) + kGuard, kGuardByte);
  c.filled = PicConv(2, bmp.data(), static_cast<std::int32_t>(bmp.size()), buffer.data() + kGuard,
                     0, quality);
  for (std::size_t i = 0; i < kGuard; ++i) {
    // Each pass checks one byte at the front and one at the back, so the loop covers both guards.
    c.guardsIntact &= buffer[i] == kGuardByte && buffer[buffer.size() - 1 - i] == kGuardByte;
  }
  // Only the middle sized bytes are kept as the output.
  c.output.assign(buffer.begin() + kGuard, buffer.end() - kGuard);
  return c;
}

TEST(PicConv, SizingAndFillingAgreeAndStayInsideTheBuffer) {
  // The cases are 24 and 32 bits, an odd 13x7 size, a single pixel, and a picture wider than it is
  // tall.
  for (auto [w, h, bits] : {std::tuple{64, 64, 24}, std::tuple{64, 64, 32}, std::tuple{13, 7, 24},
                            std::tuple{1, 1, 32}, std::tuple{256, 128, 24}}) {
    const std::vector<std::uint8_t> bmp =
        testing::makeBmp(testing::syntheticPhoto(w, h, 11), bits, false);
    const Conversion c = convertTwice(bmp, 85);
    // A failing size is a BlpError with its sign flipped, so negating it again names the error in
    // the message.
    ASSERT_GT(c.sized, 0) << toString(static_cast<BlpError>(-c.sized));
    EXPECT_EQ(c.filled, c.sized);
    EXPECT_TRUE(c.guardsIntact) << w << "x" << h;
    auto direct = convertBmpToBlp(bmp, 85);
    ASSERT_TRUE(direct);
    EXPECT_EQ(c.output, *direct) << "the C entry point writes what the C++ encoder makes";
  }
}

TEST(PicConv, FillingWithoutASizingCallOrAfterAnotherInputIsStillRight) {
  const auto a = testing::makeBmp(testing::syntheticPhoto(32, 32, 1), 24, false);
  const auto b = testing::makeBmp(testing::syntheticPhoto(32, 32, 2), 24, false);
  const std::int32_t na = PicConv(2, a.data(), static_cast<std::int32_t>(a.size()), nullptr, 0, 70);
  ASSERT_GT(na, 0);
  // Interleave: b at another quality, then fill a; the remembered result must not leak.
  const std::int32_t nb = PicConv(2, b.data(), static_cast<std::int32_t>(b.size()), nullptr, 0, 30);
  ASSERT_GT(nb, 0);
  // The destination is sized from a's first call, made before b's. Filling a must not use whatever
  // b's call left behind.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(na));
  EXPECT_EQ(PicConv(2, a.data(), static_cast<std::int32_t>(a.size()), out.data(), 0, 70), na);
  EXPECT_EQ(out, *convertBmpToBlp(a, 70));
  // Same bytes, different quality: a new result.
  EXPECT_NE(PicConv(2, a.data(), static_cast<std::int32_t>(a.size()), nullptr, 0, 100), na);
}

TEST(PicConv, ThreadsKeepTheirOwnResults) {
  std::vector<std::thread> threads;
  // The flags are ints and not bools because vector<bool> packs its elements into shared bits, so
  // threads writing to neighbouring entries would race.
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &ok] {
      const auto bmp = testing::makeBmp(testing::syntheticPhoto(48, 48, 100 + t), 24, true);
      bool good = true;
      for (int round = 0; round < 5; ++round) {
        const Conversion c = convertTwice(bmp, 60 + t);
        good &= c.sized > 0 && c.filled == c.sized && c.guardsIntact &&
                c.output == *convertBmpToBlp(bmp, 60 + t);
      }
      ok[t] = good;
    });
  }
  // All threads are joined before the flags are read.
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, std::vector<int>(4, 1));
}

TEST(PicConv, FailuresReturnAtMostZeroAndWriteNothing) {
  const std::vector<std::uint8_t> good =
      testing::makeBmp(testing::syntheticPhoto(8, 8, 3), 24, false);
  // Writes a little-endian 32-bit value over four bytes at the given offset in a copy of the good
  // BMP.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::vector<std::uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return b;
  };
  std::vector<std::uint8_t> eightBit = good;
  // Byte 28 is the BMP bits-per-pixel field, so this copy claims 8 bits per pixel.
  eightBit[28] = 8;
  struct Case {
    const char* name;
    std::int32_t mode;
    std::vector<std::uint8_t> source;
    bool nullSource;
    std::int32_t length;  // -1: the source's own length
  };
  // The patched offsets are standard BMP header fields: 2 is the file size, 10 the pixel data
  // offset, 14 the info header size, 18 the width and 22 the height.
  const std::vector<Case> cases = {
      {"mode 3", 3, good, false, -1},
      {"mode 0", 0, good, false, -1},
      {"null source", 2, good, true, -1},
      {"zero length", 2, good, false, 0},
      {"negative length", 2, good, false, -5},
      {"truncated", 2, good, false, 60},
      {"8-bit", 2, eightBit, false, -1},
      {"width 0", 2, patched(18, 0), false, -1},
      {"width 4097", 2, patched(18, 4097), false, -1},
      {"lying file size", 2, patched(2, 1u << 30), false, -1},
      {"lying pixel offset", 2, patched(10, 1u << 30), false, -1},
      {"lying info size", 2, patched(14, 0xFFFFFFFFu), false, -1},
      {"lying height", 2, patched(22, 4000), false, -1},
      {"not a BMP", 2, std::vector<std::uint8_t>(300, 0x42), false, -1},
  };
  for (const Case& c : cases) {
    const std::int32_t length =
        c.length == -1 ? static_cast<std::int32_t>(c.source.size()) : c.length;
    const std::uint8_t* source = c.nullSource ? nullptr : c.source.data();
    // Each case makes both the sizing call and the filling call. Afterwards the destination must
    // still hold nothing but guard bytes.
    std::vector<std::uint8_t> destination(4096, kGuardByte);
    EXPECT_LE(PicConv(c.mode, source, length, nullptr, 0, 85), 0) << c.name;
    EXPECT_LE(PicConv(c.mode, source, length, destination.data(), 0, 85), 0) << c.name;
    EXPECT_EQ(destination, std::vector<std::uint8_t>(4096, kGuardByte)) << c.name;
  }
  // A failure after a success must not answer from the remembered result.
  ASSERT_GT(PicConv(2, good.data(), static_cast<std::int32_t>(good.size()), nullptr, 0, 85), 0);
  // The same bytes cut to 60 must fail, even though a full-length conversion of them has just
  // succeeded.
  EXPECT_LE(PicConv(2, good.data(), 60, nullptr, 0, 85), 0);
}

}  // namespace
}  // namespace kelvaro::blp
