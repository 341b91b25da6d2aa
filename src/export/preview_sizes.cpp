/*
 * Estimates the BLP file size of each preview canvas and turns those numbers into tooltip texts.
 * measurePreviews encodes the icon of the first catalogue kind on each canvas at the quality box's
 * value and records either a byte count or none for that canvas. sizeTips then walks the canvases
 * in the same catalogue order and looks each one up in that record. It also adds a total for the
 * quality box, taken over the kinds ticked when sizeTips is called. Because sizeTips never
 * encodes, ticking kinds changes the total without measuring again.
 */
#include "export/preview_sizes.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "system/language.h"
#include "system/texts.h"
#include "variants/catalogue.h"

namespace kelvaro::exporting {
namespace {

using runtime::translated;

// 52118 → "52,118", whatever the user's locale.
QString groupedDigits(qint64 value) {
  // The C locale is used so the separator is a comma whatever the user's locale. Resetting the
  // options to DefaultNumberOptions turns on the group separator that QLocale::c() omits by
  // default.
  QLocale locale = QLocale::c();
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  return locale.toString(value);
}

// Later kinds that share a canvas are skipped, so each canvas is encoded only once.
std::vector<const variants::IconVariant*> firstVariantOfEachCanvas() {
  std::vector<const variants::IconVariant*> first;
  std::vector<runtime::ControlId> seen;
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (std::find(seen.begin(), seen.end(), kind.previewCanvas) != seen.end()) continue;
    seen.push_back(kind.previewCanvas);
    first.push_back(&kind);
  }
  return first;
}

// Gives the same canvas order as firstVariantOfEachCanvas, so the tips follow the order that
// measurePreviews recorded.
std::vector<runtime::ControlId> previewCanvases() {
  std::vector<runtime::ControlId> canvases;
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (std::find(canvases.begin(), canvases.end(), kind.previewCanvas) == canvases.end())
      canvases.push_back(kind.previewCanvas);
  }
  return canvases;
}

// "DISBTN / DISPASBTN / DISBTNON": every kind the canvas shows.
QString kindNamesOf(runtime::ControlId canvas) {
  QStringList names;
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (kind.previewCanvas == canvas) names << variants::previewName(kind);
  }
  return names.join(QStringLiteral(" / "));
}

// None when the canvas was not measured, which the tip reports as an unknown size.
std::optional<std::int32_t> bytesOf(const PreviewSizes& sizes, runtime::ControlId canvas) {
  for (const CanvasSize& size : sizes.canvases) {
    if (size.canvas == canvas) return size.bytes;
  }
  return std::nullopt;
}

QString canvasTip(const PreviewSizes& sizes, runtime::ControlId canvas) {
  const QString names = kindNamesOf(canvas);
  // Checked in order: not built, then a known size, and otherwise an unknown size that still shows
  // the quality text.
  if (!sizes.built) return translated(texts::kSizeTipKindsNotBuilt).arg(names);
  if (const auto bytes = bytesOf(sizes, canvas))
    return translated(texts::kSizeTipKinds).arg(names, groupedDigits(*bytes), sizes.quality);
  return translated(texts::kSizeTipKindsUnknown).arg(names, sizes.quality);
}

// Each ticked kind is a file of its own, those that share a canvas too.
QString totalTip(runtime::Runtime& rt, const PreviewSizes& sizes) {
  if (!sizes.built) return translated(texts::kSizeTipTotalNotBuilt);
  int ticked = 0;
  qint64 total = 0;
  bool allKnown = true;
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (!kind.isSelected(rt)) continue;
    ++ticked;
    const auto bytes = bytesOf(sizes, kind.previewCanvas);
    // One ticked kind with an unknown size makes the total unknown, and the tip then gives only
    // the count. For example, two ticked kinds on one 52118-byte canvas total 104236, shown as
    // "104,236", because each is a file of its own.
    allKnown = allKnown && bytes.has_value();
    total += bytes.value_or(0);
  }
  if (!allKnown) return translated(texts::kSizeTipTotalUnknown).arg(ticked);
  return translated(texts::kSizeTipTotal).arg(ticked).arg(groupedDigits(total));
}

}  // namespace

PreviewSizes measurePreviews(runtime::Runtime& rt, const Encoder& encoder) {
  PreviewSizes sizes;
  sizes.built = rt.state().previewsBuilt;
  sizes.quality = rt.board().text(controls::kQualityBox);
  if (!sizes.built) return sizes;
  // A quality that is not a number leaves every canvas's bytes empty instead of failing the whole
  // measurement; the raw text was already stored above.
  const auto quality = qualityFromBox(rt);
  const std::vector<icons::Icon>& built = rt.state().icons;
  for (const variants::IconVariant* variant : firstVariantOfEachCanvas()) {
    CanvasSize size{variant->previewCanvas, std::nullopt};
    const auto slot = static_cast<std::size_t>(variant->slot);
    if (quality && slot <= built.size()) {
      // The size budget field is passed empty here, whereas the export job passes the state's
      // maxFileBytes.
      const auto file = output::encodeIcon(built[slot - 1].picture, {*quality, {}, encoder});
      // A failed encode leaves bytes empty; a successful one's size is narrowed to int32.
      if (file) size.bytes = static_cast<std::int32_t>(file->size());
    }
    sizes.canvases.push_back(size);
  }
  return sizes;
}

std::vector<SizeTip> sizeTips(runtime::Runtime& rt, const PreviewSizes& sizes) {
  std::vector<SizeTip> tips;
  for (runtime::ControlId canvas : previewCanvases())
    tips.push_back({canvas, canvasTip(sizes, canvas)});
  // The quality box's total tip always comes last, after every canvas tip.
  tips.push_back({controls::kQualityBox, totalTip(rt, sizes)});
  return tips;
}

}  // namespace kelvaro::exporting
