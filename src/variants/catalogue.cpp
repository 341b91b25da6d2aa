#include "variants/catalogue.h"

#include <iterator>
#include <stdexcept>

namespace kelvaro::variants {
namespace {

// clang-format off
const IconVariant kCatalogue[] = {
    { 1, "BTN", "", "画板11", "选择框1",  0, "btn"},
    { 2, "PASBTN", "", "画板12", "选择框2",  0, "pasbtn"},
    { 3, "DISBTN", "", "画板13", "选择框4",  0, "dis"},
    { 4, "DISPASBTN", "", "画板13", "选择框4",  0, "dis"},
    { 5, "DISBTN", "ON", "画板13", "选择框4",  0, "dis"},
    { 6, "BTN", "ON", "画板14", "选择框3",  0, "btnon"},
    { 7, "INFOCARD", "", "画板15", "选择框5",  0, "infocard"},
    { 8, "TYPE", "", "画板16", "选择框6",  0, "type"},
    { 9, "BTNLV1", "", "LVBTN1", "",  1, "levels"},
    {10, "BTNLV2", "", "LVBTN2", "",  2, "levels"},
    {11, "BTNLV3", "", "LVBTN3", "",  3, "levels"},
    {12, "BTNLV4", "", "LVBTN4", "",  4, "levels"},
    {13, "BTNLV5", "", "LVBTN5", "",  5, "levels"},
    {14, "BTNLV6", "", "LVBTN6", "",  6, "levels"},
    {15, "BTNLV7", "", "LVBTN7", "",  7, "levels"},
    {16, "BTNLV8", "", "LVBTN8", "",  8, "levels"},
    {17, "BTNLV9", "", "LVBTN9", "",  9, "levels"},
    {18, "BTNLV10", "", "LVBTN10", "", 10, "levels"},
    {19, "DISBTNLV1", "", "LVDISBTN1", "", 11, "levels"},
    {20, "DISBTNLV2", "", "LVDISBTN2", "", 12, "levels"},
    {21, "DISBTNLV3", "", "LVDISBTN3", "", 13, "levels"},
    {22, "DISBTNLV4", "", "LVDISBTN4", "", 14, "levels"},
    {23, "DISBTNLV5", "", "LVDISBTN5", "", 15, "levels"},
    {24, "DISBTNLV6", "", "LVDISBTN6", "", 16, "levels"},
    {25, "DISBTNLV7", "", "LVDISBTN7", "", 17, "levels"},
    {26, "DISBTNLV8", "", "LVDISBTN8", "", 18, "levels"},
    {27, "DISBTNLV9", "", "LVDISBTN9", "", 19, "levels"},
    {28, "DISBTNLV10", "", "LVDISBTN10", "", 20, "levels"},
};
// clang-format on

static_assert(std::size(kCatalogue) == 28);

}  // namespace

QString IconVariant::stem(const QString& baseName) const {
  return runtime::toQString(prefix) + baseName + runtime::toQString(suffix);
}

bool IconVariant::isSelected(runtime::Runtime& rt) const {
  if (levelFlag > 0) return rt.state().levelFlags[static_cast<std::size_t>(levelFlag - 1)] == 1;
  return rt.board().check(checkBox) == 1;
}

std::span<const IconVariant> catalogue() {
  return kCatalogue;
}

const IconVariant& variantBySlot(int slot) {
  if (slot < 1 || slot > 28)
    throw std::out_of_range("no icon kind in slot " + std::to_string(slot));
  return kCatalogue[slot - 1];
}

QString previewName(const IconVariant& variant) {
  return variant.stem(QString());
}

}  // namespace kelvaro::variants
