// Internal: the files under assets/templates, built into the library by
// embed_art.cmake. art.h is the way in.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvaro::icons::detail {

struct EmbeddedFile {
  std::string_view name;  // file name, e.g. "btn.bmp"
  std::span<const std::uint8_t> bytes;
};

std::span<const EmbeddedFile> embeddedArt();

}  // namespace kelvaro::icons::detail
