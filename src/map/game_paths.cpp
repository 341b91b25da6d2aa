/*
 * Implements the game's path rules on plain strings. It folds case and separators so that two
 * spellings of a path compare equal, finds command-card icons that lack a disabled partner, splits
 * a name into parts that can become files under a folder, and matches wildcards. folded is the
 * single rule behind samePath, foldedPath and matchesPattern, so all three agree on which names
 * are the same. splitParts feeds both safeRelativeParts and isUsableArchivePath. Nothing here
 * touches the file system or keeps state.
 */
#include "map/game_paths.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace kelvaro::map {
namespace {

// Only A to Z are lowered. Every other byte, including the bytes of multi-byte UTF-8 characters,
// passes through unchanged, so folding never changes a string's length, which samePath relies on.
char folded(char c) {
  if (c == '/') return '\\';
  if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
  return c;
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Splits at every separator and keeps empty parts: "a//b/" gives "a", "", "b", "". The loop runs
// to i == size so the last part is always pushed, and an empty path gives one empty part that
// callers then see and judge.
std::vector<std::string_view> splitParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || isSeparator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Rule: Windows opens a device for these names, with any extension and
// whatever their case.
bool isDeviceName(std::string_view part) {
  // Only the text before the first dot counts, so "Con.txt" and "COM1.tar.gz" are device names;
  // when there is no dot, find returns npos and substr takes the whole part. Trailing spaces are
  // then dropped, so "nul .txt" matches too.
  std::string stem = foldedPath(part.substr(0, part.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static constexpr std::array<std::string_view, 6> kPlain = {"con", "prn",    "aux",
                                                             "nul", "conin$", "conout$"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  // COM and LPT take exactly one digit: "com1" is a device, "com10" and "com" are not.
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
         stem[3] >= '0' && stem[3] <= '9';
}

// Called only with non-empty parts, which back() needs; safeRelativeParts skips empty ones before
// calling it.
bool hasBadCharacter(std::string_view part) {
  if (part.back() == '.' || part.back() == ' ') return true;  // Windows drops them
  return std::any_of(part.begin(), part.end(), [](char c) {
    // The unsigned cast keeps UTF-8 bytes, negative as char on most platforms, from counting as
    // control characters below 0x20.
    return static_cast<unsigned char>(c) < 0x20 ||
           std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
  });
}

}  // namespace

// Only separators change and case is kept, so the path stored in a map reads as the caller wrote
// it.
std::string toArchivePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string foldedPath(std::string_view path) {
  std::string out(path);
  std::transform(out.begin(), out.end(), out.begin(), folded);
  return out;
}

// The name must be longer than the extension, so ".blp" alone is not a texture; the last four
// characters go through samePath, so "ICON.BLP" counts.
bool isBlpName(std::string_view name) {
  return name.size() > 4 && samePath(name.substr(name.size() - 4), ".blp");
}

bool samePath(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return folded(x) == folded(y); });
}

// Example: "ReplaceableTextures\CommandButtons\BTNFoo.blp" splits into folder
// "ReplaceableTextures\CommandButtons" and name "BTNFoo.blp". Its last folder is "commandbuttons",
// so the prefix is "btn", and the partner is
// "ReplaceableTextures\CommandButtonsDisabled\DISBTNFoo.blp". PassiveButtons icons also get their
// partner in CommandButtonsDisabled. A bare file name with no folder has no partner.
std::optional<std::string> disabledPartnerOf(std::string_view iconPath) {
  const std::size_t cut = iconPath.find_last_of("\\/");
  if (cut == std::string_view::npos) return std::nullopt;
  const std::string_view folder = iconPath.substr(0, cut);
  const std::string_view name = iconPath.substr(cut + 1);
  const std::size_t folderStart = folder.find_last_of("\\/") + 1;  // npos + 1 is 0
  const std::string lastFolder = foldedPath(folder.substr(folderStart));
  // Command-card icons are the BTN files of CommandButtons and the PASBTN
  // files of PassiveButtons; the info cards and type pictures beside them
  // are never shown disabled.
  const std::string_view cardPrefix = lastFolder == "commandbuttons"   ? "btn"
                                      : lastFolder == "passivebuttons" ? "pasbtn"
                                                                       : "";
  // The prefix is checked on the folded name, so "btnfoo.blp" counts, while the partner keeps the
  // icon's own spelling after DIS.
  if (cardPrefix.empty() || !foldedPath(name).starts_with(cardPrefix)) return std::nullopt;
  if (!isBlpName(name)) return std::nullopt;
  return std::string(folder.substr(0, folderStart)) + "CommandButtonsDisabled\\DIS" +
         std::string(name);
}

// Presence is tested on folded paths, so a partner stored in other case or with '/' still counts.
// An icon listed twice in names is reported twice.
std::vector<MissingPartner> missingDisabledPartners(std::span<const std::string> names) {
  std::unordered_set<std::string> present;
  for (const std::string& name : names) present.insert(foldedPath(name));
  std::vector<MissingPartner> missing;
  for (const std::string& name : names) {
    std::optional<std::string> partner = disabledPartnerOf(name);
    if (partner && !present.contains(foldedPath(*partner))) missing.push_back({name, *partner});
  }
  return missing;
}

// Checks run in order and the first failure wins, with no parts returned. Empty and "." parts are
// skipped rather than refused, so "a\.\b" gives "a", "b", while a name made only of such parts,
// like ".\", ends as Empty.
SafeParts safeRelativeParts(std::string_view archiveName) {
  if (archiveName.empty()) return {{}, UnsafeReason::Empty};
  if (isSeparator(archiveName.front())) return {{}, UnsafeReason::Absolute};
  // Only the second character is looked at here; a colon anywhere else is refused later as a bad
  // character.
  if (archiveName.size() >= 2 && archiveName[1] == ':') return {{}, UnsafeReason::DriveLetter};
  SafeParts safe;
  for (std::string_view part : splitParts(archiveName)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return {{}, UnsafeReason::ParentPart};
    if (isDeviceName(part)) return {{}, UnsafeReason::DeviceName};
    if (hasBadCharacter(part)) return {{}, UnsafeReason::BadCharacter};
    safe.parts.emplace_back(part);
  }
  if (safe.parts.empty()) return {{}, UnsafeReason::Empty};
  return safe;
}

// Stricter than safeRelativeParts about shape: a leading or trailing separator, or an empty, "."
// or ".." part anywhere, fails. It does not check for device names, and the only characters it
// refuses are ':' and control characters.
bool isUsableArchivePath(std::string_view path) {
  if (path.empty() || isSeparator(path.front()) || isSeparator(path.back())) return false;
  for (std::string_view part : splitParts(path)) {
    if (part.empty() || part == "." || part == "..") return false;
    if (std::any_of(part.begin(), part.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == ':'; }))
      return false;
  }
  return true;
}

// Rule: the usual wildcard match, '*' backtracking to its last position.
bool matchesPattern(std::string_view name, std::string_view pattern) {
  // starAt remembers the last '*' and resumeAt the name position it was tried from. On a mismatch
  // the star swallows one more character and matching restarts just after it. Example: for
  // "ab.blp" against "*.blp", the star first takes nothing, '.' fails against 'a', so it takes
  // "a", then "ab", after which ".blp" matches. A later '*' replaces the earlier one, which is
  // never revisited.
  std::size_t n = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Once the name is used up, trailing stars have been skipped, and the match holds only if the
  // pattern is used up too: "abc" matches "abc*" but not "abc?".
  return p == pattern.size();
}

}  // namespace kelvaro::map
