#include "window_art.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "pixel_font.h"
#include "runtime/fonts.h"
#include "runtime/window_frame.h"
#include "system/language.h"

namespace kelvaro::windowart {
namespace {

// The question mark of the help button, two-pixel strokes on a 10 by 14 grid.
constexpr std::string_view kQuestionMark[] = {
    "..######..", ".########.", "###....###", "##......##", "........##",
    "......###.", ".....###..", "....###...", "....##....", "....##....",
    "..........", "..........", "....##....", "....##....",
};

// The K mark of the application icon, heavier than the title font's K.
constexpr std::string_view kIconMark[] = {
    "###....###", "###...###.", "###..###..", "###.###...", "######....", "#####.....",
    "######....", "###.###...", "###..###..", "###...###.", "###....###",
};

using runtime::kTitleStripRows;
constexpr int kSheenRows = 16;  // the upper half of the strip
constexpr int kSheenTopGrey = 88;
const QColor kHelpBody(255, 255, 255);
const QColor kSubtitleGrey(150, 150, 150);
const QColor kProductRed(204, 0, 0);

LetterStyle yellowLettering(int cell) {
  return LetterStyle{cell, QColor(255, 246, 140), QColor(240, 176, 0), QColor(96, 48, 0), 1, true};
}

LetterStyle redLettering(int cell) {
  return LetterStyle{cell, QColor(255, 112, 84), QColor(200, 16, 8), QColor(88, 0, 0), 1, true};
}

// Text font with every setting that could vary between machines pinned:
// no hinting from the user's font configuration, no subpixel colour fringes.
QFont textFont(const QString& family, int pixelSize, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias |
                                             QFont::NoFontMerging));
  font.setKerning(false);
  return font;
}

QImage opaqueCanvas(int width, int height, QColor fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QImage transparentCanvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Black strip over rows 0 to 30 whose upper half carries a grey sheen that
// fades linearly to black.
void paintTitleStrip(QPainter& painter, int width) {
  painter.fillRect(QRect(0, 0, width, kTitleStripRows), Qt::black);
  for (int row = 0; row < kSheenRows; ++row) {
    const int grey = kSheenTopGrey * (kSheenRows - row) / kSheenRows;
    painter.fillRect(QRect(0, row, width, 1), QColor(grey, grey, grey));
  }
}

// Draws runs of text of different colours one after the other on a baseline.
struct TextRun {
  QString text;
  QColor colour;
};

int drawRuns(QPainter& painter, QPoint baseline, const std::vector<TextRun>& runs) {
  const QFontMetrics metrics(painter.font());
  int x = baseline.x();
  for (const TextRun& run : runs) {
    painter.setPen(run.colour);
    painter.drawText(QPoint(x, baseline.y()), run.text);
    x += metrics.horizontalAdvance(run.text);
  }
  return x;
}

// A ">" paragraph: the marker hangs in the margin, wrapped lines align under
// the first word. Returns the y just below the paragraph.
int drawParagraph(QPainter& painter, int top, int left, int right, const QString& text) {
  const QFontMetrics metrics(painter.font());
  const int indent = metrics.horizontalAdvance(QStringLiteral("> "));
  painter.setPen(Qt::black);
  painter.drawText(QPoint(left, top + metrics.ascent()), QStringLiteral(">"));
  const QRect area(left + indent, top, right - left - indent, 200);
  QRect used;
  painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
  return top + used.height();
}

// The words the art carries, marked where they are kept so that
// update_translations gathers them: Chinese, the source language, drawn as
// they are, and every other language drawn with its translation from
// translations/kelvaro_<code>.ts (context "WindowArt").
constexpr const char* kArtContext = "WindowArt";

constexpr const char* kSubtitle = QT_TRANSLATE_NOOP("WindowArt", "魔兽争霸3 命令卡图标制作工具");
//: Before the red product name "Kelvaro" on the help window.
constexpr const char* kWelcomeBefore = QT_TRANSLATE_NOOP("WindowArt", "欢迎使用 ");
//: After the red product name "Kelvaro" on the help window.
constexpr const char* kWelcomeAfter =
    QT_TRANSLATE_NOOP("WindowArt", " 魔兽争霸3 命令卡图标制作工具！");
constexpr const char* kLicence =
    QT_TRANSLATE_NOOP("WindowArt", "本程序可免费自由复制、分发与使用，分发时请保持程序完整。");
constexpr const char* kParagraphs[] = {
    QT_TRANSLATE_NOOP("WindowArt",
                      "可导入两幅 BMP、JPG、PNG、TGA 或 BLP 图象进行“双图象拼合”，并任选"
                      "蒙板渐变，如同图象处理软件中的图层一般融合两幅图象。"),
    QT_TRANSLATE_NOOP("WindowArt", "可导入一幅上述格式的图象进行“单图象加工”。"),
    QT_TRANSLATE_NOOP("WindowArt", "两种模式下均可对导入的图象施加九种基本特效。"),
    QT_TRANSLATE_NOOP("WindowArt",
                      "一次生成 28 种游戏命令卡图标：BTN、PASBTN、BTNON、DISBTN、"
                      "DISPASBTN、DISBTNON、INFOCARD、TYPE，以及十级 BTN 与十级 DISBTN。"),
    QT_TRANSLATE_NOOP("WindowArt",
                      "可任意勾选要导出的图标，一次批量转换为地图编辑器所需的 BLP "
                      "格式，并集中存放于独立的文件夹中。"),
};
constexpr const char* kThanks =
    QT_TRANSLATE_NOOP("WindowArt", "感谢 libjpeg-turbo 项目提供 JPEG 编码库！");
//: After "Kelvaro " on the first line of the guide's banner, 137 pixels wide.
constexpr const char* kBannerTitle = QT_TRANSLATE_NOOP("WindowArt", "使用指南");
//: The second line of the guide's banner, before its arrow.
constexpr const char* kBannerLine = QT_TRANSLATE_NOOP("WindowArt", "用户手册");

// The words the art carries, in one language.
struct ArtWords {
  QString subtitle;
  QString welcomeBefore, welcomeAfter;  // around the red product name
  QString licence;
  std::vector<QString> paragraphs;
  QString thanks;
  QString bannerTitle, bannerLine;
};

ArtWords wordsFor(Language language) {
  const auto in = [language](const char* source) {
    return runtime::translatedInto(source, language, kArtContext);
  };
  ArtWords words{in(kSubtitle), in(kWelcomeBefore), in(kWelcomeAfter), in(kLicence), {},
                 in(kThanks),   in(kBannerTitle),   in(kBannerLine)};
  for (const char* paragraph : kParagraphs) words.paragraphs.push_back(in(paragraph));
  return words;
}

void paintHelpText(QPainter& painter, const QString& family, const ArtWords& words) {
  constexpr int kLeft = 12;
  constexpr int kRight = 390;
  constexpr int kParagraphGap = 6;

  painter.setFont(textFont(family, 13, true));
  int y = 52;
  drawRuns(painter, QPoint(kLeft, y),
           {{words.welcomeBefore, Qt::black},
            {QStringLiteral("Kelvaro"), kProductRed},
            {words.welcomeAfter, Qt::black}});

  painter.setFont(textFont(family, 12));
  y += 20;
  drawRuns(painter, QPoint(kLeft, y), {{words.licence, Qt::black}});

  y += 12;
  for (const QString& paragraph : words.paragraphs) {
    y = drawParagraph(painter, y, kLeft, kRight, paragraph) + kParagraphGap;
  }

  painter.setFont(textFont(family, 12, true));
  const QPoint closing(kLeft, 280);
  const int end = drawRuns(painter, closing, {{words.thanks, kProductRed}});
  painter.fillRect(QRect(kLeft, closing.y() + 3, end - kLeft, 1), kProductRed);
}

struct GlossColours {
  QColor top;
  QColor bottom;
  QColor border;
};

GlossColours glossFor(ButtonLook look) {
  if (look == ButtonLook::Hover) {
    return {QColor(250, 120, 104), QColor(172, 16, 16), QColor(80, 8, 8)};
  }
  return {QColor(104, 170, 250), QColor(16, 64, 168), QColor(8, 28, 80)};
}

// Rounded square with a vertical ramp and a white gloss over its upper half.
void paintGlossySquare(QPainter& painter, QRectF box, qreal radius, const GlossColours& colours) {
  QLinearGradient body(box.topLeft(), box.bottomLeft());
  body.setColorAt(0.0, colours.top);
  body.setColorAt(1.0, colours.bottom);
  painter.setPen(QPen(colours.border, 1.0));
  painter.setBrush(body);
  painter.drawRoundedRect(box, radius, radius);

  const QRectF glossBox(box.left() + 2, box.top() + 2, box.width() - 4, box.height() * 0.45);
  QLinearGradient gloss(glossBox.topLeft(), glossBox.bottomLeft());
  gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
  gloss.setColorAt(1.0, QColor(255, 255, 255, 30));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gloss);
  painter.drawRoundedRect(glossBox, radius - 1, radius - 1);
}

void paintButtonGlyph(QPainter& painter, TitleGlyph glyph) {
  const QColor shadow(0, 0, 0, 110);
  switch (glyph) {
    case TitleGlyph::Help: {
      const LetterStyle style{1, Qt::white, Qt::white, shadow, 1, false};
      drawCellBitmap(painter, QPoint(9, 7), kQuestionMark, 0, 10, style);
      break;
    }
    case TitleGlyph::Minimise:
      painter.fillRect(QRect(9, 20, 11, 3), shadow);
      painter.fillRect(QRect(8, 19, 11, 3), Qt::white);
      break;
    case TitleGlyph::Close: {
      painter.setRenderHint(QPainter::Antialiasing, true);
      for (const auto& [offset, colour] :
           {std::pair{1.0, shadow}, std::pair{0.0, QColor(Qt::white)}}) {
        painter.setPen(QPen(colour, 3.0, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(QPointF(9.5 + offset, 9.5 + offset),
                         QPointF(18.5 + offset, 18.5 + offset));
        painter.drawLine(QPointF(18.5 + offset, 9.5 + offset),
                         QPointF(9.5 + offset, 18.5 + offset));
      }
      break;
    }
  }
}

// A small open book in pixel steps, the guide's emblem on the banner.
void paintBookEmblem(QPainter& painter, QPoint origin, bool bright) {
  const QColor page = bright ? QColor(255, 255, 255) : QColor(236, 236, 224);
  const QColor line = bright ? QColor(110, 150, 230) : QColor(120, 140, 180);
  const QColor cover = bright ? QColor(255, 214, 64) : QColor(230, 176, 32);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(origin.x(), origin.y() + 2, 22, 16), cover);
  painter.fillRect(QRect(origin.x() + 1, origin.y(), 9, 16), page);
  painter.fillRect(QRect(origin.x() + 12, origin.y(), 9, 16), page);
  painter.fillRect(QRect(origin.x() + 10, origin.y() + 1, 2, 16), cover.darker(150));
  for (int row = 3; row <= 12; row += 3) {
    painter.fillRect(QRect(origin.x() + 3, origin.y() + row, 5, 1), line);
    painter.fillRect(QRect(origin.x() + 14, origin.y() + row, 5, 1), line);
  }
}

// A pixel arrow pointing right, its point at `tip` + (10, 0).
void paintArrow(QPainter& painter, QPoint tip, QColor colour) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(tip.x(), tip.y(), 8, 2), colour);
  for (int step = 0; step < 4; ++step) {
    painter.fillRect(QRect(tip.x() + 5 + step, tip.y() - 3 + step, 2, 8 - 2 * step), colour);
  }
}

}  // namespace

const char* toString(ArtError error) {
  switch (error) {
    case ArtError::CjkFontMissing:
      return "the Chinese font WenQuanYi Micro Hei is not installed (package fonts-wqy-microhei)";
  }
  return "unknown error";
}

Result<QString, ArtError> loadCjkFamily() {
  if (auto family = runtime::cjkFamily()) return *family;
  return fail(ArtError::CjkFontMissing);
}

QImage mainTitle(const QString& cjkFamily, Language language) {
  QImage image = opaqueCanvas(runtime::kWindowWidth, kTitleStripRows, Qt::black);
  QPainter painter(&image);
  paintTitleStrip(painter, image.width());

  constexpr int kCell = 3;
  int x = drawPixelText(painter, QPoint(10, 5), QStringLiteral("Kel"), yellowLettering(kCell));
  x = drawPixelText(painter, QPoint(x, 5), QStringLiteral("varo"), redLettering(kCell));

  painter.setFont(textFont(cjkFamily, 13));
  painter.setPen(kSubtitleGrey);
  painter.drawText(QPoint(x + 8, 26), wordsFor(language).subtitle);
  return image;
}

QImage helpBackground(const QString& cjkFamily, Language language) {
  QImage image = opaqueCanvas(400, 300, kHelpBody);
  QPainter painter(&image);
  paintTitleStrip(painter, image.width());
  constexpr int kCell = 3;
  int x = drawPixelText(painter, QPoint(10, 5), QStringLiteral("about"), yellowLettering(kCell));
  x += 2 * kCell;
  drawPixelText(painter, QPoint(x, 5), QStringLiteral("Kelvaro"), redLettering(kCell));
  paintHelpText(painter, cjkFamily, wordsFor(language));
  runtime::paintWindowEdges(painter, image.size());
  return image;
}

QImage titleButton(TitleGlyph glyph, ButtonLook look) {
  QImage image = transparentCanvas(30, 30);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The title buttons stand 28 pixels apart but are 30 wide: the square keeps
  // clear of the two overlapping columns so neighbours never hide each other.
  paintGlossySquare(painter, QRectF(1.5, 1.5, 26, 26), 4, glossFor(look));
  painter.setRenderHint(QPainter::Antialiasing, false);
  paintButtonGlyph(painter, glyph);
  return image;
}

QImage guideBanner(const QString& cjkFamily, ButtonLook look, Language language) {
  const ArtWords words = wordsFor(language);
  const bool bright = look == ButtonLook::Hover;
  QImage image = transparentCanvas(137, 41);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);

  const QRectF box(0.5, 0.5, 136, 40);
  QLinearGradient body(box.topLeft(), box.bottomLeft());
  body.setColorAt(0.0, bright ? QColor(64, 120, 220) : QColor(40, 80, 168));
  body.setColorAt(1.0, bright ? QColor(24, 56, 140) : QColor(14, 32, 96));
  painter.setPen(QPen(bright ? QColor(255, 214, 64) : QColor(200, 150, 40), 1.0));
  painter.setBrush(body);
  painter.drawRoundedRect(box, 4, 4);

  const QRectF glossBox(2, 2, 133, 17);
  QLinearGradient gloss(glossBox.topLeft(), glossBox.bottomLeft());
  gloss.setColorAt(0.0, QColor(255, 255, 255, bright ? 110 : 80));
  gloss.setColorAt(1.0, QColor(255, 255, 255, 10));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gloss);
  painter.drawRoundedRect(glossBox, 3, 3);

  paintBookEmblem(painter, QPoint(6, 11), bright);

  painter.setFont(textFont(cjkFamily, 12, true));
  drawRuns(painter, QPoint(34, 18),
           {{QStringLiteral("Kelvaro "), bright ? QColor(255, 232, 96) : QColor(255, 208, 48)},
            {words.bannerTitle, Qt::white}});
  const QColor second = bright ? QColor(255, 255, 255) : QColor(200, 216, 255);
  painter.setFont(textFont(cjkFamily, 12));
  const int end = drawRuns(painter, QPoint(34, 34), {{words.bannerLine, second}});
  paintArrow(painter, QPoint(end + 8, 29), second);
  return image;
}

// Rule: every length of the 256-pixel design scales with the side in whole
// pixels: the frame keeps at least two rings, the mark at least one pixel a
// cell, and its bevel only where a cell has room for one.
QImage appIcon(int side) {
  QImage image = opaqueCanvas(side, side, Qt::black);
  QPainter painter(&image);
  const double scale = side / 256.0;
  const int rings = std::max(2, side / 16);

  // Picture area: a deep blue glow behind the mark.
  QRadialGradient glow(QPointF(128 * scale, 112 * scale), 150 * scale);
  glow.setColorAt(0.0, QColor(52, 96, 176));
  glow.setColorAt(1.0, QColor(6, 10, 36));
  painter.fillRect(QRect(rings, rings, side - 2 * rings, side - 2 * rings), glow);

  const int cell = std::max(1, side / 16);
  const int shadow = std::max(1, static_cast<int>(std::lround(7 * scale)));
  const LetterStyle mark{
      cell, QColor(255, 240, 132), QColor(226, 112, 0), QColor(40, 4, 0), shadow, cell >= 3};
  constexpr int kMarkColumns = 10;
  constexpr int kMarkRows = static_cast<int>(std::size(kIconMark));
  const QPoint markOrigin((side - kMarkColumns * mark.cell) / 2 - shadow / 2,
                          (side - kMarkRows * mark.cell) / 2 - shadow / 2);
  drawCellBitmap(painter, markOrigin, kIconMark, 0, kMarkColumns, mark);

  // Bevelled bronze frame like a command-card button: light top and left,
  // dark bottom and right, black lines outside and (from three rings) inside;
  // the light band is the outer 6/16 of the frame.
  const QColor light(214, 180, 104);
  const QColor mid(150, 112, 48);
  const QColor dark(72, 48, 16);
  for (int ring = 0; ring < rings; ++ring) {
    const bool black = ring == 0 || (rings >= 3 && ring == rings - 1);
    const bool lit = ring * 16 < 6 * rings;
    const QColor top = black ? QColor(Qt::black) : lit ? light : mid;
    const QColor bottom = black ? QColor(Qt::black) : lit ? dark : mid.darker(130);
    const int far = side - 1 - ring;
    painter.fillRect(QRect(ring, ring, far - ring + 1, 1), top);
    painter.fillRect(QRect(ring, ring, 1, far - ring + 1), top);
    painter.fillRect(QRect(ring, far, far - ring + 1, 1), bottom);
    painter.fillRect(QRect(far, ring, 1, far - ring + 1), bottom);
  }
  return image;
}

QString appIconFileName(int side) {
  return side == kLargestAppIconSide ? QStringLiteral("app-icon.png")
                                     : QStringLiteral("app-icon-%1.png").arg(side);
}

std::vector<NamedPicture> allPictures(const QString& cjkFamily) {
  std::vector<NamedPicture> pictures;
  for (const runtime::LanguageRow& row : runtime::languages()) {
    const Language language = row.language;
    const auto named = [language](const char* name) {
      return runtime::localisedName(QLatin1String(name), language);
    };
    pictures.push_back({named("main-title.png"), mainTitle(cjkFamily, language)});
    pictures.push_back({named("help-background.png"), helpBackground(cjkFamily, language)});
    pictures.push_back(
        {named("banner-normal.png"), guideBanner(cjkFamily, ButtonLook::Normal, language)});
    pictures.push_back(
        {named("banner-hover.png"), guideBanner(cjkFamily, ButtonLook::Hover, language)});
  }
  const std::pair<TitleGlyph, const char*> glyphs[] = {
      {TitleGlyph::Help, "help"}, {TitleGlyph::Minimise, "minimise"}, {TitleGlyph::Close, "close"}};
  for (const auto& [glyph, name] : glyphs) {
    pictures.push_back({QStringLiteral("button-%1-normal.png").arg(QLatin1String(name)),
                        titleButton(glyph, ButtonLook::Normal)});
    pictures.push_back({QStringLiteral("button-%1-hover.png").arg(QLatin1String(name)),
                        titleButton(glyph, ButtonLook::Hover)});
  }
  for (const int side : kAppIconSides) pictures.push_back({appIconFileName(side), appIcon(side)});
  return pictures;
}

}  // namespace kelvaro::windowart

namespace kelvaro::windowart {

QByteArray sampleIconJpeg() {
  const QImage icon = appIcon()
                          .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  icon.save(&buffer, "JPG", 90);
  return bytes;
}

}  // namespace kelvaro::windowart
