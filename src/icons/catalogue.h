// The icon kinds: one constant table that the icon builder, the sinks, the
// command line and the tests all read. A row says the kind's file name parts,
// its name on the command line, how its picture is drawn, with which art,
// from which picture, and where the game looks for it. Adding a kind means one
// row and its art.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "icons/art.h"

namespace kelvaro::icons {

enum class Drawing {
  Frame,        // the start picture, then the frame's art over it (its pure white left out)
  ShrunkFrame,  // the whole working picture shrunk into 55 by 55 at the top-left, then the frame
  Mask,         // the start picture multiplied by the mask's art
};

// A kind's start: the working picture, or the finished icon of another kind.
inline constexpr int kWorkingPicture = 0;

struct IconKind {
  int slot;  // 1..kKindCount: export order
  std::string_view prefix;
  std::string_view suffix;
  std::string_view kindKey;  // its name on the command line (--kinds); shared by related kinds
  Drawing drawing;
  ArtId art;
  int startsFrom;  // kWorkingPicture, or the slot of the icon it starts from
  // Where the game looks for this kind, relative to the output folder; ends with '/'.
  std::string_view gameFolder;

  // prefix + baseName + suffix.
  std::string stem(std::string_view baseName) const;
};

// The game finds a disabled icon only by adding DIS to the enabled icon's name
// in the disabled folder, and shows a green square when it is not there.
inline constexpr std::string_view kCommandButtons = "ReplaceableTextures/CommandButtons/";
inline constexpr std::string_view kPassiveButtons = "ReplaceableTextures/PassiveButtons/";
inline constexpr std::string_view kDisabledButtons = "ReplaceableTextures/CommandButtonsDisabled/";

// Kinds that show the same picture (the three disabled kinds) are rows with
// the same drawing, art and start; the builder draws that picture once.
// clang-format off
inline constexpr IconKind kCatalogue[] = {
    { 1, "BTN",        "",   "btn",      Drawing::Frame,       ArtId::Btn,        kWorkingPicture, kCommandButtons},
    { 2, "PASBTN",     "",   "pasbtn",   Drawing::Mask,        ArtId::PasbtnMask, kWorkingPicture, kPassiveButtons},
    { 3, "DISBTN",     "",   "dis",      Drawing::Mask,        ArtId::DisbtnMask, kWorkingPicture, kDisabledButtons},
    { 4, "DISPASBTN",  "",   "dis",      Drawing::Mask,        ArtId::DisbtnMask, kWorkingPicture, kDisabledButtons},
    { 5, "DISBTN",     "ON", "dis",      Drawing::Mask,        ArtId::DisbtnMask, kWorkingPicture, kDisabledButtons},
    { 6, "BTN",        "ON", "btnon",    Drawing::Frame,       ArtId::On,         kWorkingPicture, kCommandButtons},
    { 7, "INFOCARD",   "",   "infocard", Drawing::ShrunkFrame, ArtId::Infocard,   kWorkingPicture, kCommandButtons},
    { 8, "TYPE",       "",   "type",     Drawing::ShrunkFrame, ArtId::Type,       kWorkingPicture, kCommandButtons},
    { 9, "BTNLV1",     "",   "levels",   Drawing::Frame,       ArtId::Level01,    kWorkingPicture, kCommandButtons},
    {10, "BTNLV2",     "",   "levels",   Drawing::Frame,       ArtId::Level02,    kWorkingPicture, kCommandButtons},
    {11, "BTNLV3",     "",   "levels",   Drawing::Frame,       ArtId::Level03,    kWorkingPicture, kCommandButtons},
    {12, "BTNLV4",     "",   "levels",   Drawing::Frame,       ArtId::Level04,    kWorkingPicture, kCommandButtons},
    {13, "BTNLV5",     "",   "levels",   Drawing::Frame,       ArtId::Level05,    kWorkingPicture, kCommandButtons},
    {14, "BTNLV6",     "",   "levels",   Drawing::Frame,       ArtId::Level06,    kWorkingPicture, kCommandButtons},
    {15, "BTNLV7",     "",   "levels",   Drawing::Frame,       ArtId::Level07,    kWorkingPicture, kCommandButtons},
    {16, "BTNLV8",     "",   "levels",   Drawing::Frame,       ArtId::Level08,    kWorkingPicture, kCommandButtons},
    {17, "BTNLV9",     "",   "levels",   Drawing::Frame,       ArtId::Level09,    kWorkingPicture, kCommandButtons},
    {18, "BTNLV10",    "",   "levels",   Drawing::Frame,       ArtId::Level10,    kWorkingPicture, kCommandButtons},
    {19, "DISBTNLV1",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask,  9,              kDisabledButtons},
    {20, "DISBTNLV2",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 10,              kDisabledButtons},
    {21, "DISBTNLV3",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 11,              kDisabledButtons},
    {22, "DISBTNLV4",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 12,              kDisabledButtons},
    {23, "DISBTNLV5",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 13,              kDisabledButtons},
    {24, "DISBTNLV6",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 14,              kDisabledButtons},
    {25, "DISBTNLV7",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 15,              kDisabledButtons},
    {26, "DISBTNLV8",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 16,              kDisabledButtons},
    {27, "DISBTNLV9",  "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 17,              kDisabledButtons},
    {28, "DISBTNLV10", "",   "levels",   Drawing::Mask,        ArtId::DisbtnMask, 18,              kDisabledButtons},
};
// clang-format on

inline constexpr std::size_t kKindCount = std::size(kCatalogue);

std::span<const IconKind> catalogue();

// The kind in `slot`, or nullptr when there is none.
const IconKind* kindBySlot(int slot);

// The kinds' names on the command line, in catalogue order, each once.
std::vector<std::string_view> kindKeys();

// The kinds a command-line name selects, in catalogue order (none for an unknown name).
std::vector<const IconKind*> kindsWithKey(std::string_view key);

}  // namespace kelvaro::icons
