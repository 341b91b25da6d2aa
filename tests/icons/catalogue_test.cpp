// The catalogue's rows: names, command-line keys, starts and game folders
// as the sinks and the game expect them.
#include "icons/catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvaro::icons {
namespace {

TEST(Catalogue, NamesKindsAsTheGameExpects) {
  struct Case {
    int slot;
    const char* stem;
  };
  const Case cases[] = {{1, "BTNFoo"},       {2, "PASBTNFoo"},   {3, "DISBTNFoo"},
                        {4, "DISPASBTNFoo"}, {5, "DISBTNFooON"}, {6, "BTNFooON"},
                        {7, "INFOCARDFoo"},  {8, "TYPEFoo"},     {18, "BTNLV10Foo"},
                        {19, "DISBTNLV1Foo"}};
  for (const Case& c : cases) EXPECT_EQ(kindBySlot(c.slot)->stem("Foo"), c.stem) << c.slot;
  EXPECT_EQ(kKindCount, 28u);
  EXPECT_EQ(kindBySlot(0), nullptr);
  EXPECT_EQ(kindBySlot(29), nullptr);
}

TEST(Catalogue, KeysSelectGroupsInCatalogueOrder) {
  const std::vector<std::string_view> expected{"btn",      "pasbtn", "dis",   "btnon",
                                               "infocard", "type",   "levels"};
  EXPECT_EQ(kindKeys(), expected);
  EXPECT_EQ(kindsWithKey("dis").size(), 3u);
  EXPECT_EQ(kindsWithKey("levels").size(), 20u);
  EXPECT_TRUE(kindsWithKey("nope").empty());
}

// Disabled kinds go where the game looks for them; each disabled level icon
// darkens the level icon of its own number.
TEST(Catalogue, DisabledKindsFolderAndStart) {
  for (const IconKind& kind : catalogue()) {
    const bool disabled = kind.prefix.starts_with("DIS");
    if (disabled) {
      EXPECT_EQ(kind.gameFolder, kDisabledButtons) << kind.slot;
      EXPECT_EQ(kind.drawing, Drawing::Mask) << kind.slot;
      EXPECT_EQ(kind.art, ArtId::DisbtnMask) << kind.slot;
    } else if (kind.prefix == "PASBTN") {
      EXPECT_EQ(kind.gameFolder, kPassiveButtons);
    } else {
      EXPECT_EQ(kind.gameFolder, kCommandButtons) << kind.slot;
    }
    if (kind.startsFrom != kWorkingPicture) {
      const IconKind* start = kindBySlot(kind.startsFrom);
      ASSERT_NE(start, nullptr);
      EXPECT_EQ("DIS" + std::string(start->prefix), kind.prefix);
      EXPECT_EQ(start->drawing, Drawing::Frame);
    }
  }
}

}  // namespace
}  // namespace kelvaro::icons
