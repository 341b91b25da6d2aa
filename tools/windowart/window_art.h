// The window art of Kelvaro: the main window's title strip, the help
// window's background, the title buttons, the link banner and the application
// icon, each drawn from code so the committed PNG files under assets/window/
// can be regenerated exactly.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

#include "common/result.h"
#include "system/language.h"

namespace kelvaro::windowart {

enum class ArtError {
  CjkFontMissing,  // no font with Chinese glyphs could be loaded
};

const char* toString(ArtError error);

// The Chinese family to draw with, found by name as the program finds it
// (runtime/fonts.h); the set-up scripts install it. Needs a QGuiApplication.
Result<QString, ArtError> loadCjkFamily();

// The art that carries text is drawn once per language of the interface
// (runtime::languages()); the program loads the twin "<name>.<code>.png" of
// the language it speaks (runtime::localisedName), e.g. "<name>.en.png".
using runtime::Language;

enum class TitleGlyph { Help, Minimise, Close };
enum class ButtonLook { Normal, Hover };

// 719 by 31: the main window's title strip with the product's name; the
// window paints its edges and body itself (runtime/window_frame.h).
QImage mainTitle(const QString& cjkFamily, Language language = Language::Chinese);
// 400 by 300: title strip with "about Kelvaro", white body with the help text.
QImage helpBackground(const QString& cjkFamily, Language language = Language::Chinese);
// 30 by 30 glossy square, blue when normal and red under the pointer.
QImage titleButton(TitleGlyph glyph, ButtonLook look);
// 137 by 41 banner advertising the user guide; brighter under the pointer.
QImage guideBanner(const QString& cjkFamily, ButtonLook look,
                   Language language = Language::Chinese);
// The sides of the application icon in the desktop's icon theme (hicolor);
// the largest is the window's own app-icon.png.
inline constexpr int kAppIconSides[] = {16, 24, 32, 48, 64, 128, 256};
inline constexpr int kLargestAppIconSide = 256;

// Command-card style icon with the K mark, drawn for its side (frame and mark
// in whole pixels at every size) rather than scaled from the largest.
QImage appIcon(int side = kLargestAppIconSide);
// The app icon as a 64 by 64 command-card sample, JPEG-encoded (quality 90).
QByteArray sampleIconJpeg();

struct NamedPicture {
  QString fileName;  // name inside assets/window/
  QImage image;
};

// "app-icon.png" for the largest side, "app-icon-<side>.png" for the others.
QString appIconFileName(int side);

// Every picture with the file name the application loads it by, the art that
// carries text in each language.
std::vector<NamedPicture> allPictures(const QString& cjkFamily);

}  // namespace kelvaro::windowart
