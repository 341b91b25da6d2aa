// Paths inside a map as the game reads them: backslashes, letters of either
// case, and the rules the game applies to them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::map {

// Rule: '/' becomes '\'.
std::string toArchivePath(std::string_view path);
// Rule: the game finds a file whatever the case of its ASCII letters, and
// reads '/' as '\'.
bool samePath(std::string_view a, std::string_view b);
// The path as samePath sees it (lower-case ASCII letters, '\' between
// folders): a key for sets of paths.
std::string foldedPath(std::string_view path);
// Rule: a texture is a file whose name ends in .blp, whatever its case.
bool isBlpName(std::string_view name);

// An icon whose disabled partner the map lacks: the game shows a green square
// for it when the button is disabled.
struct MissingPartner {
  std::string icon;     // as named in the map
  std::string partner;  // the file the game looks for
};
// Rule: a command-card icon, X\CommandButtons\BTN*.blp or
// X\PassiveButtons\PASBTN*.blp, needs X\CommandButtonsDisabled\DIS<its
// name> (the game adds DIS to the name).
std::optional<std::string> disabledPartnerOf(std::string_view iconPath);
std::vector<MissingPartner> missingDisabledPartners(std::span<const std::string> names);

// Why a name inside a map cannot become a file under a chosen folder.
enum class UnsafeReason { Empty, Absolute, DriveLetter, ParentPart, DeviceName, BadCharacter };
// The name's parts as relative folder and file names, or why it would land
// outside the folder or somewhere else than it says: an absolute path, a
// drive letter, a ".." part, a device name of Windows (CON, NUL, COM1...), or
// a character no file name may hold.
struct SafeParts {
  std::vector<std::string> parts;
  std::optional<UnsafeReason> unsafe;
};
SafeParts safeRelativeParts(std::string_view archiveName);

// Rule: a path we put into a map is relative, has no empty, "." or ".."
// part and no character below 0x20, and ends in a file name.
bool isUsableArchivePath(std::string_view path);

// Whether `name` matches a pattern of '*' (any run of characters, '\' too)
// and '?' (one character), case as samePath.
bool matchesPattern(std::string_view name, std::string_view pattern);

}  // namespace kelvaro::map
