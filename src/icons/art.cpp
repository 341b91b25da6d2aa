#include "icons/art.h"

#include <algorithm>

#include "icons/embedded_art.h"

namespace kelvaro::icons {
namespace {

// Every id has exactly one row, in the enum's order, so the id is the index.
constexpr bool rowsFollowTheIds() {
  for (std::size_t i = 0; i < std::size(kArtFiles); ++i) {
    if (static_cast<std::size_t>(kArtFiles[i].id) != i) return false;
  }
  return std::size(kArtFiles) == static_cast<std::size_t>(ArtId::DisbtnMask) + 1;
}
static_assert(rowsFollowTheIds());

}  // namespace

std::string_view artFileName(ArtId id) {
  return kArtFiles[static_cast<std::size_t>(id)].fileName;
}

std::span<const std::uint8_t> templateArt(ArtId id) {
  const std::string_view name = artFileName(id);
  const auto files = detail::embeddedArt();
  const auto found = std::ranges::find(files, name, &detail::EmbeddedFile::name);
  return found == files.end() ? std::span<const std::uint8_t>{} : found->bytes;
}

}  // namespace kelvaro::icons
