/*
 * Tests the rules for names inside map archives: splitting a name into safe relative parts or a
 * reason for refusing it, finding command icons that lack a disabled partner, wildcard matching,
 * and checks on archive paths. Each test runs a table of cases through one function and streams
 * the input with every expectation, so a failure names its case.
 */
#include "map/game_paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvaro::map {
namespace {

// Both slash kinds separate parts, and empty or "." parts are dropped, so "a\\.\\b.blp" still
// gives two parts. Bytes above ASCII pass through unchanged. Any refusal leaves the parts empty. A
// single letter before a colon is a drive letter ("a:b"), but a longer run ("ab:c") is a bad
// character. Device names are refused with an extension, before a space, or inside a folder. A
// part that ends in a dot or a space is a bad character.
TEST(GamePaths, SafeRelativePartsRefusesNamesThatLandElsewhere) {
  const struct {
    std::string name;
    std::optional<UnsafeReason> unsafe;
    std::vector<std::string> parts;
  } cases[] = {
      {"ok\\file.blp", std::nullopt, {"ok", "file.blp"}},
      {"ok/sub\\file.blp", std::nullopt, {"ok", "sub", "file.blp"}},
      {"a\\\\b.blp", std::nullopt, {"a", "b.blp"}},
      {"a\\.\\b.blp", std::nullopt, {"a", "b.blp"}},
      {"\xC4\xE3\xBA\xC3\\\xFF\xFE.blp", std::nullopt, {"\xC4\xE3\xBA\xC3", "\xFF\xFE.blp"}},
      {"console.txt", std::nullopt, {"console.txt"}},
      {"", UnsafeReason::Empty, {}},
      {".\\", UnsafeReason::Empty, {}},
      {"..\\x", UnsafeReason::ParentPart, {}},
      {"a\\..\\b", UnsafeReason::ParentPart, {}},
      {"a/..", UnsafeReason::ParentPart, {}},
      {"/etc/x", UnsafeReason::Absolute, {}},
      {"\\x", UnsafeReason::Absolute, {}},
      {"\\\\server\\share\\x", UnsafeReason::Absolute, {}},
      {"C:\\x", UnsafeReason::DriveLetter, {}},
      {"c:x", UnsafeReason::DriveLetter, {}},
      {"CON", UnsafeReason::DeviceName, {}},
      {"con.txt", UnsafeReason::DeviceName, {}},
      {"LPT1.blp", UnsafeReason::DeviceName, {}},
      {"com9", UnsafeReason::DeviceName, {}},
      {"a\\NUL\\b", UnsafeReason::DeviceName, {}},
      {"aux .blp", UnsafeReason::DeviceName, {}},
      {"a:b", UnsafeReason::DriveLetter, {}},
      {"ab:c", UnsafeReason::BadCharacter, {}},
      {"a\\b:c.blp", UnsafeReason::BadCharacter, {}},
      {"a\\b?.blp", UnsafeReason::BadCharacter, {}},
      {"a\\b\x01.blp", UnsafeReason::BadCharacter, {}},
      {"folder.\\b.blp", UnsafeReason::BadCharacter, {}},
      {"b.blp ", UnsafeReason::BadCharacter, {}},
  };
  for (const auto& c : cases) {
    const SafeParts safe = safeRelativeParts(c.name);
    EXPECT_EQ(safe.unsafe, c.unsafe) << c.name;
    EXPECT_EQ(safe.parts, c.parts) << c.name;
  }
}

TEST(GamePaths, DisabledPartnersAreLookedUpWhateverTheirCase) {
  const std::vector<std::string> names = {
      "ReplaceableTextures\\CommandButtons\\BTNHas.blp",
      "replaceabletextures/commandbuttonsdisabled/disbtnhas.BLP",
      "ReplaceableTextures\\CommandButtons\\BTNLacks.blp",
      "ReplaceableTextures\\PassiveButtons\\PASBTNLacks.blp",
      "war3mapImported\\Icons\\commandbuttons\\BTNDeep.blp",
      "CommandButtons\\BTNTop.BLP",
      "PassiveButtons\\PASBTNHas.blp",
      "CommandButtonsDisabled\\DISPASBTNHas.blp",
      "ReplaceableTextures\\CommandButtons\\BTNNotATexture.tga",
      "ReplaceableTextures\\CommandButtonsDisabled\\DISBTNOrphan.blp",
      "MyCommandButtons\\BTNOther.blp",
      "ReplaceableTextures\\CommandButtons\\INFOCARDHero.blp",
      "ReplaceableTextures\\CommandButtons\\TYPEHero.blp",
      "ReplaceableTextures\\PassiveButtons\\BTNNotPassive.blp",
      "war3map.j",
  };
  // The results come in the order of the input names, so the expected list follows that order.
  const std::vector<MissingPartner> missing = missingDisabledPartners(names);
  std::vector<std::pair<std::string, std::string>> got;
  for (const MissingPartner& m : missing) got.emplace_back(m.icon, m.partner);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ReplaceableTextures\\CommandButtons\\BTNLacks.blp",
       "ReplaceableTextures\\CommandButtonsDisabled\\DISBTNLacks.blp"},
      {"ReplaceableTextures\\PassiveButtons\\PASBTNLacks.blp",
       "ReplaceableTextures\\CommandButtonsDisabled\\DISPASBTNLacks.blp"},
      {"war3mapImported\\Icons\\commandbuttons\\BTNDeep.blp",
       "war3mapImported\\Icons\\CommandButtonsDisabled\\DISBTNDeep.blp"},
      {"CommandButtons\\BTNTop.BLP", "CommandButtonsDisabled\\DISBTNTop.BLP"},
  };
  EXPECT_EQ(got, expected);
}

// A star crosses folder separators, so "a\\*.BLP" matches "A\\B\\c.blp". The two slash kinds match
// each other, and "?" takes exactly one character. An empty pattern matches only the empty name.
TEST(GamePaths, PatternsMatchWithStarsAcrossFoldersAndAnyCase) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"war3map.j", "*.j", true},
      {"war3map.j", "*.J", true},
      {"A\\B\\c.blp", "a\\*.BLP", true},
      {"a/b/c.blp", "a\\*\\c.blp", true},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"aXbXc", "a*b*c", true},
      {"ab", "a*b*c", false},
      {"mississippi", "m*iss*ppi", true},
      {"mississippi", "m*iss*pp", false},
      {"", "*", true},
      {"", "", true},
      {"abc", "", false},
      {"abc", "**c", true},
      {"war3map.w3i", "war3map.j", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// These checks are stricter than safeRelativeParts. A doubled backslash, a ".\\" part and a
// trailing backslash are refused here, though safeRelativeParts accepts the first two.
TEST(GamePaths, UsableArchivePaths) {
  EXPECT_TRUE(isUsableArchivePath("ReplaceableTextures\\CommandButtons\\BTNA.blp"));
  EXPECT_TRUE(isUsableArchivePath("a.blp"));
  for (const char* bad : {"", "\\a.blp", "a\\", "a\\\\b", "a\\.\\b", "..\\a", "c:a", "a\tb"})
    EXPECT_FALSE(isUsableArchivePath(bad)) << bad;
  EXPECT_EQ(toArchivePath("a/b/c.blp"), "a\\b\\c.blp");
  // samePath ignores case and slash kind but not a trailing space.
  EXPECT_TRUE(samePath("A/b.BLP", "a\\B.blp"));
  EXPECT_FALSE(samePath("a\\b.blp", "a\\b.blp "));
}

}  // namespace
}  // namespace kelvaro::map
