// The template art the icons are drawn with: frames (drawn over a picture,
// their pure white left out) and masks (multiplied into a picture). Each is a
// 64 by 64 24-bit BMP file under assets/templates, built into the library.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvaro::icons {

enum class ArtId {
  Btn,
  On,
  Infocard,
  Type,
  Level01,
  Level02,
  Level03,
  Level04,
  Level05,
  Level06,
  Level07,
  Level08,
  Level09,
  Level10,
  PasbtnMask,
  DisbtnMask,
};

struct ArtFile {
  ArtId id;
  std::string_view fileName;  // under assets/templates
};

// clang-format off
inline constexpr ArtFile kArtFiles[] = {
    {ArtId::Btn,        "btn.bmp"},
    {ArtId::On,         "on.bmp"},
    {ArtId::Infocard,   "infocard.bmp"},
    {ArtId::Type,       "type.bmp"},
    {ArtId::Level01,    "level01.bmp"},
    {ArtId::Level02,    "level02.bmp"},
    {ArtId::Level03,    "level03.bmp"},
    {ArtId::Level04,    "level04.bmp"},
    {ArtId::Level05,    "level05.bmp"},
    {ArtId::Level06,    "level06.bmp"},
    {ArtId::Level07,    "level07.bmp"},
    {ArtId::Level08,    "level08.bmp"},
    {ArtId::Level09,    "level09.bmp"},
    {ArtId::Level10,    "level10.bmp"},
    {ArtId::PasbtnMask, "pasbtn-mask.bmp"},
    {ArtId::DisbtnMask, "disbtn-mask.bmp"},
};
// clang-format on

std::string_view artFileName(ArtId id);

// The file's bytes, exactly as committed; empty when the build left it out.
std::span<const std::uint8_t> templateArt(ArtId id);

}  // namespace kelvaro::icons
