// The Chinese font of the window and of its art, found by its family name
// through the system's font configuration (fontconfig on Linux). Windows has
// no such font: the zip carries it beside the program (kCjkFontFile, a data
// file), and the program adds it to its own font database. Header-only, so
// that the art program shares it without the runtime library. Needs a
// QGuiApplication.
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <optional>

namespace kelvaro::runtime {

inline constexpr char kCjkFamily[] = "WenQuanYi Micro Hei";
// Where a self-contained install keeps the family's file (Debian's
// fonts-wqy-microhei), relative to the data folder.
inline constexpr char kCjkFontFile[] = "fonts/wqy-microhei.ttc";

// `wanted` when the font database resolves that family to itself, nothing when
// it would substitute another family.
inline std::optional<QString> resolvedFamily(const QString& wanted) {
  QFont font(wanted);
  font.setStyleStrategy(QFont::NoFontMerging);
  if (QFontInfo(font).family() != wanted) return std::nullopt;
  return wanted;
}

inline std::optional<QString> cjkFamily() {
  return resolvedFamily(QString::fromLatin1(kCjkFamily));
}

}  // namespace kelvaro::runtime
