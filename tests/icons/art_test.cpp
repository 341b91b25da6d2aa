// The art built into the library is the committed art, byte for byte, and
// every piece is a picture the builder can draw with.
#include "icons/art.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "icons/compose.h"

namespace kelvaro::icons {
namespace {

std::vector<std::uint8_t> committedFile(std::string_view name) {
  std::ifstream file(std::string(KELVARO_SOURCE_DIR) + "/assets/templates/" + std::string(name),
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(TemplateArt, EveryIdHasItsCommittedSquarePicture) {
  for (const ArtFile& row : kArtFiles) {
    const auto art = templateArt(row.id);
    const std::vector<std::uint8_t> committed = committedFile(row.fileName);
    ASSERT_FALSE(committed.empty()) << row.fileName;
    EXPECT_TRUE(std::ranges::equal(art, committed)) << row.fileName;
    const auto geometry = bitmap::checkRows(art);
    ASSERT_TRUE(geometry) << row.fileName;
    EXPECT_EQ(geometry->width, std::size_t{kIconSide}) << row.fileName;
    EXPECT_EQ(geometry->height, std::size_t{kIconSide}) << row.fileName;
  }
}

}  // namespace
}  // namespace kelvaro::icons
