// The recipe reads picture files through the reader table and composes them
// as the window's buttons do.
#include "icons/recipe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bitmap/pixels.h"
#include "icons/compose.h"

namespace kelvaro::icons {
namespace {

namespace fs = std::filesystem;

// A picture file of ours: a PNG of a two-colour picture, written by the library's own writer.
fs::path writePng(const fs::path& folder, const std::string& name, const bitmap::Pixels& pixels) {
  // The encoded bytes go to disk in binary mode, so the reader gets exactly what the library's
  // writer produced.
  const auto png = picture::encodePng(pixels);
  EXPECT_TRUE(png.ok());
  const fs::path path = folder / name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  return path;
}

class RecipeTest : public ::testing::Test {
 protected:
  // The folder name comes from gtest's random seed. That seed is the same for every test in one
  // run, so each test creates the folder afresh, and TearDown removes it with all it holds.
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kelvaro-recipe-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(RecipeTest, ModeBIsTheSourcePictureThenTheAdjustments) {
  const bitmap::Pixels red = bitmap::filledPixels(100, 80, 0, 0, 200, 255);
  const fs::path file = writePng(folder_, "red.png", red);
  // With no overlay and no adjustments, the working picture is exactly the source picture made
  // from the decoded pixels.
  const auto working = workingPicture({file, std::nullopt, 1, {}});
  ASSERT_TRUE(working.ok());
  EXPECT_EQ(*working, sourcePicture(red));

  // Adjustments are applied after the source picture is formed: Invert on this recipe equals
  // Invert applied to the plain result above.
  const auto inverted = workingPicture({file, std::nullopt, 1, {bitmap::Adjustment::Invert}});
  ASSERT_TRUE(inverted.ok());
  EXPECT_EQ(*inverted, *bitmap::applyAdjustment(bitmap::Adjustment::Invert, *working));
}

TEST_F(RecipeTest, ModeABlendsBothSourcesThroughTheGradient) {
  const bitmap::Pixels black = bitmap::filledPixels(64, 64, 0, 0, 0, 255);
  const bitmap::Pixels white = bitmap::filledPixels(32, 32, 255, 255, 255, 255);
  const fs::path background = writePng(folder_, "black.png", black);
  const fs::path overlay = writePng(folder_, "white.png", white);
  // The sources differ in size (64 by 64 against 32 by 32). The result equals composeModeA of both
  // sources with the recipe's number 1, so the number is passed through unchanged.
  const auto working = workingPicture({background, overlay, 1, {}});
  ASSERT_TRUE(working.ok());
  EXPECT_EQ(*working, *composeModeA(sourcePicture(black), sourcePicture(white), 1));
}

TEST_F(RecipeTest, NamesThePictureThatCannotBeRead) {
  const fs::path good = writePng(folder_, "good.png", bitmap::filledPixels(8, 8, 1, 2, 3, 255));
  const fs::path missing = folder_ / "missing.png";
  std::ofstream(folder_ / "notes.txt") << "not a picture";
  struct Case {
    Recipe recipe;
    fs::path named;
    picture::PictureError error;
  };
  // The second case has a readable background and a text file as overlay. The error names the
  // overlay, not the first file of the recipe.
  const Case cases[] = {
      {{missing, std::nullopt, 1, {}}, missing, picture::PictureError::CannotOpen},
      {{good, folder_ / "notes.txt", 2, {}}, folder_ / "notes.txt",
       picture::PictureError::UnknownFormat},
  };
  for (const Case& c : cases) {
    const auto working = workingPicture(c.recipe);
    ASSERT_FALSE(working.ok());
    EXPECT_EQ(working.error().file, c.named);
    EXPECT_EQ(working.error().error, c.error);
  }
}

}  // namespace
}  // namespace kelvaro::icons
