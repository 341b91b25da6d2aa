/*
 * Tests fitToBudget, which calls an encoder at qualities it chooses and returns the highest
 * quality whose file fits a byte budget, together with that file, the encode count and, when
 * nothing fits, the smallest size seen. Fake encoders with known size curves check the choice
 * against brute force, the limit of kMaxBudgetEncodes calls, sizes that do not always grow, and
 * encoder failure. A last test runs the real encodeBlp.
 */
#include "blp/budget.h"

#include <gtest/gtest.h>

#include "blp_test_support.h"
#include "blp/encoder.h"

namespace kelvaro::blp {
namespace {

using File = std::vector<std::uint8_t>;

// A fake encoder whose file at quality q has sizeAt(q) bytes, counting its calls.
template <class SizeAt>
auto fakeEncoder(SizeAt sizeAt, int* calls) {
  // Each file is filled with its own quality byte, so a test can tell which encode produced the
  // returned file.
  return [sizeAt, calls](int q) -> Result<File, BlpError> {
    ++*calls;
    return File(static_cast<std::size_t>(sizeAt(q)), static_cast<std::uint8_t>(q));
  };
}

TEST(FitToBudget, PicksTheHighestFittingQualityWithinEightEncodes) {
  // Sizes grow strictly with quality: 0 gives 1000 bytes and 100 gives 6000.
  const auto sizeAt = [](int q) { return 1000 + 50 * q; };
  // Budgets from 900 run past both ends of the size range, so the cases include budgets under
  // 1000, where no quality fits, and budgets where every quality fits.
  for (int maxQuality : {0, 1, 2, 37, 99, 100}) {
    for (int budget = 900; budget <= 6200; budget += 13) {
      int calls = 0;
      auto fit = fitToBudget(fakeEncoder(sizeAt, &calls), maxQuality, std::size_t(budget));
      ASSERT_TRUE(fit);
      int expected = -1;  // brute force over the monotone sizes
      for (int q = 0; q <= maxQuality; ++q) {
        if (sizeAt(q) <= budget) expected = q;
      }
      const std::string at =
          "max " + std::to_string(maxQuality) + ", budget " + std::to_string(budget);
      EXPECT_EQ(fit->quality.value_or(-1), expected) << at;
      EXPECT_LE(calls, kMaxBudgetEncodes) << at;
      EXPECT_EQ(fit->encodes, calls) << at;
      if (expected >= 0) {
        EXPECT_EQ(fit->file.size(), std::size_t(sizeAt(expected))) << at;
        EXPECT_EQ(fit->file.front(), expected) << at << ": the picked quality's own file";
      } else {
        EXPECT_TRUE(fit->file.empty()) << at;
        // When nothing fits, smallestSize must be the quality-0 size, the least any quality gives
        // on this curve.
        EXPECT_EQ(fit->smallestSize, std::size_t(sizeAt(0))) << at;
      }
    }
  }
}

TEST(FitToBudget, PickedQualityFitsAndTheOneAboveDoesNotEvenWhenSizesWobble) {
  // Sizes that mostly grow but dip here and there, as JPEG sizes can.
  const auto sizeAt = [](int q) { return 3000 + 40 * q - (q % 7 == 3 ? 300 : 0); };
  for (int budget = 3000; budget <= 7000; budget += 11) {
    int calls = 0;
    auto fit = fitToBudget(fakeEncoder(sizeAt, &calls), 100, std::size_t(budget));
    // Only the local rule is checked: q fits and q+1 does not, even where a higher quality past a
    // dip would also fit.
    ASSERT_TRUE(fit && fit->quality) << budget;
    const int q = *fit->quality;
    EXPECT_LE(sizeAt(q), budget);
    if (q < 100) {
      EXPECT_GT(sizeAt(q + 1), budget) << budget;
    }
    EXPECT_LE(calls, kMaxBudgetEncodes);
  }
}

TEST(FitToBudget, AnEncoderFailureEndsTheSearch) {
  int calls = 0;
  // Fails for every quality below 60 and otherwise returns a 10000-byte file, which is over the
  // 5000-byte budget.
  auto failing = [&calls](int q) -> Result<File, BlpError> {
    ++calls;
    if (q < 60) return fail(BlpError::OutOfMemory);
    return File(10000);
  };
  auto fit = fitToBudget(failing, 90, 5000);
  ASSERT_FALSE(fit);
  EXPECT_EQ(fit.error(), BlpError::OutOfMemory);
  // Two calls: the first probe succeeds but is too big, the second is below 60 and fails, and the
  // search returns that error without trying more.
  EXPECT_EQ(calls, 2);
}

TEST(FitToBudget, RealIconsLandJustUnderTheBudget) {
  // A 64x64 cut of a seed-9 photo, encoded by encodeBlp at whatever quality the search asks for.
  const Pixels icon = testing::crop(testing::syntheticPhoto(256, 256, 9), 40, 70, 64, 64);
  auto encodeAt = [&icon](int q) { return encodeBlp(icon, q); };
  const std::size_t at85 = encodeAt(85)->size();
  // Budgets at the quality-85 size, one byte under it, and at two thirds and one third of it.
  for (std::size_t budget : {at85, at85 - 1, at85 * 2 / 3, at85 / 3}) {
    auto fit = fitToBudget(encodeAt, 85, budget);
    ASSERT_TRUE(fit);
    ASSERT_TRUE(fit->quality) << budget;
    EXPECT_LE(fit->file.size(), budget);
    // The returned file must equal a fresh encode at the picked quality, which requires encodes to
    // be deterministic.
    EXPECT_EQ(fit->file, *encodeAt(*fit->quality));
    if (*fit->quality < 85) {
      EXPECT_GT(encodeAt(*fit->quality + 1)->size(), budget);
    }
  }
  EXPECT_EQ(fitToBudget(encodeAt, 85, at85)->quality, 85);
  // 500 bytes is below the size of any encode of this icon, so no quality is returned and
  // smallestSize must be the quality-0 size.
  auto impossible = fitToBudget(encodeAt, 85, 500);
  ASSERT_TRUE(impossible);
  EXPECT_FALSE(impossible->quality);
  EXPECT_EQ(impossible->smallestSize, encodeAt(0)->size());
}

}  // namespace
}  // namespace kelvaro::blp
