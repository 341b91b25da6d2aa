// The table and the whole-file calls: which reader takes which first bytes,
// files that are empty, missing, folders or named with bytes that are not
// UTF-8, and the size a file is described with.
#include <gtest/gtest.h>

#include <set>

#include "fixtures.h"
#include "picture/picture.h"

namespace kelvaro::picture {
namespace {

using testing::Bytes;

TEST(Readers, TheTableTellsFormatsFromTheirFirstBytes) {
  Bytes tga(18, 0);
  tga[2] = 2, tga[12] = 1, tga[14] = 1, tga[16] = 24;
  const std::pair<Bytes, std::string_view> cases[] = {
      {{'B', 'M', 0, 0}, "BMP"},
      {{0xFF, 0xD8, 0xFF, 0xE0}, "JPEG"},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "PNG"},
      {{'B', 'L', 'P', '1'}, "BLP"},
      {{'B', 'L', 'P', '2'}, "BLP"},
      {{'D', 'D', 'S', ' ', 124}, "DDS"},
      {tga, "TGA"},
  };
  for (const auto& [head, format] : cases) {
    const Reader* reader = findReader(head);
    ASSERT_NE(reader, nullptr) << format;
    EXPECT_EQ(reader->format, format);
  }
  EXPECT_EQ(findReader(Bytes{'G', 'I', 'F', '8', '9', 'a'}), nullptr);
  EXPECT_EQ(findReader(Bytes{}), nullptr);
  // Every format once, each with its extensions.
  std::set<std::string_view> formats;
  for (const Reader& reader : readers()) {
    EXPECT_FALSE(reader.extensions.empty()) << reader.format;
    formats.insert(reader.format);
  }
  EXPECT_EQ(formats, (std::set<std::string_view>{"BMP", "JPEG", "PNG", "TGA", "BLP", "DDS"}));
  EXPECT_EQ(readers().back().format, "TGA");  // no signature: tried last
}

TEST(Readers, WholeFilesAreOpenedDescribedAndDecoded) {
  testing::ScratchFolder folder;
  const auto png = encodePng(testing::pattern(5, 3, 2));
  ASSERT_TRUE(png.ok());
  // A name that is not UTF-8 is still a name on Linux; elsewhere a wide one.
#ifdef _WIN32
  const std::filesystem::path name = L"\u56fe\u7247.png";
#else
  const std::filesystem::path name = std::string("pic\xff\xfe.png");
#endif
  const auto file = folder.write(name, *png);
  const auto description = describeFile(file);
  ASSERT_TRUE(description.ok()) << englishWords(description.error());
  EXPECT_EQ(description->format, "PNG");
  EXPECT_EQ(description->width, 5);
  EXPECT_EQ(description->height, 3);
  EXPECT_TRUE(description->hasAlpha);
  const auto picture = readPicture(file);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture->bgra, testing::pattern(5, 3, 2).bgra);
  EXPECT_TRUE(isPicture(file));

  const auto empty = folder.write("empty.png", {});
  const auto text = folder.write("notes.png", {'h', 'e', 'l', 'l', 'o'});
  const std::pair<std::filesystem::path, PictureError> cases[] = {
      {empty, PictureError::EmptyFile},
      {text, PictureError::UnknownFormat},
      {folder.path() / "missing.png", PictureError::CannotOpen},
      {folder.path(), PictureError::CannotOpen},
  };
  for (const auto& [path, error] : cases) {
    EXPECT_EQ(readPicture(path).error(), error) << path;
    EXPECT_EQ(describeFile(path).error(), error) << path;
    EXPECT_FALSE(isPicture(path)) << path;
  }
  EXPECT_EQ(readPicture(std::span<const std::uint8_t>{}).error(), PictureError::EmptyFile);
}

}  // namespace
}  // namespace kelvaro::picture
