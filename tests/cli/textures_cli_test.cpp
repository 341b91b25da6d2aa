// Textures wherever a picture goes in: make, convert, previews and thumbnail
// read BLP2 and DDS files; decode writes any level of one; info describes
// them and calls none of them game-ready. The fixtures are written here byte
// by byte: a BLP2 of palette indexes with 8-bit alpha, and a DDS of plain
// BGRA pixels with a second mip level.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstring>

#include "blp/blp2.h"
#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "cli_harness.h"

namespace kelvaro {
namespace {

using testing::readAll;
using testing::runCli;
using testing::writeBytes;
namespace layout = blp::layout;
namespace blp2 = blp::blp2;

// Writes `value` little-endian at byte offset `at`; the span covers only the array's current
// bytes, so each fixture sizes its header before writing into it.
void put32(QByteArray& file, std::size_t at, std::uint32_t value) {
  putLittleEndian32({reinterpret_cast<std::uint8_t*>(file.data()), std::size_t(file.size())}, at,
                    value);
}

// The fixtures' colours, as the PNG files written from them must show them.
constexpr QRgb kBlpColour = qRgba(200, 30, 40, 255);
// Partly transparent, so the tests can see that the alpha plane is carried through and not only
// the colour.
constexpr QRgb kBlpClear = qRgba(10, 220, 90, 64);
constexpr QRgb kDdsColour = qRgba(20, 60, 220, 255);
// Half-transparent and differently coloured from level 0, so reading the wrong mip level shows up
// at once.
constexpr QRgb kDdsSmall = qRgba(240, 200, 16, 128);

// A BLP2 of `width` by `height` palette indexes, one level: entry 0 kBlpColour
// for the left half, entry 1 kBlpClear for the right, their alpha in a plane
// of 8-bit values after the indexes.
QByteArray blp2Palette(int width, int height) {
  // Header and palette together, all zero; only the first two palette entries are then filled in.
  QByteArray f(int(blp2::kPalette + layout::kPaletteBytes), '\0');
  std::memcpy(f.data(), "BLP2", 4);
  put32(f, blp2::kType, blp2::kTypeDirect);
  f[int(blp2::kEncoding)] = char(blp2::kEncodingPalette);
  f[int(blp2::kAlphaDepth)] = 8;
  put32(f, blp2::kWidth, std::uint32_t(width));
  put32(f, blp2::kHeight, std::uint32_t(height));
  const QRgb entries[] = {kBlpColour, kBlpClear};
  for (int e = 0; e < 2; ++e) {
    // Palette entries take four bytes each, in blue, green, red order; the fourth byte stays zero,
    // because alpha comes from the separate plane.
    const int at = int(blp2::kPalette) + 4 * e;
    f[at] = char(qBlue(entries[e]));
    f[at + 1] = char(qGreen(entries[e]));
    f[at + 2] = char(qRed(entries[e]));
  }
  QByteArray indexes, alpha;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Columns before width / 2 take entry 0 and the rest take entry 1; for width 24, columns 0
      // to 11 are kBlpColour and 12 to 23 are kBlpClear.
      const int entry = x < width / 2 ? 0 : 1;
      indexes.append(char(entry));
      alpha.append(char(qAlpha(entries[entry])));
    }
  }
  // The single level starts right after the palette, and its size covers both planes: for 24 by 16
  // that is 384 index bytes plus 384 alpha bytes, 768 in all.
  put32(f, blp2::kMipOffsets, std::uint32_t(f.size()));
  put32(f, blp2::kMipSizes, std::uint32_t(indexes.size() + alpha.size()));
  return f + indexes + alpha;
}

// A DDS of plain BGRA pixels: level 0 all kDdsColour, level 1 all kDdsSmall.
QByteArray ddsBgra(int width, int height) {
  // 4 bytes of magic followed by the 124-byte DDS header, so the pixels start at offset 128.
  QByteArray f(128, '\0');
  std::memcpy(f.data(), "DDS ", 4);
  // Standard DDS header offsets: header size at 4, flags at 8, height at 12, width at 16, mip
  // count at 28, and then the pixel format, which starts with its own 32-byte size at 76.
  put32(f, 4, 124);
  put32(f, 8, 0x1007 | 0x20000);  // caps, height, width, pixel format, mip count
  put32(f, 12, std::uint32_t(height));
  put32(f, 16, std::uint32_t(width));
  // Two mip levels, matching the two colours appended below.
  put32(f, 28, 2);
  put32(f, 76, 32);
  put32(f, 80, 0x40 | 0x1);  // RGB with alpha
  put32(f, 88, 32);
  // These masks give red, green, blue and alpha bytes in memory in B, G, R, A order, which is the
  // order the loop below appends them.
  put32(f, 92, 0x00FF0000);
  put32(f, 96, 0x0000FF00);
  put32(f, 100, 0x000000FF);
  put32(f, 104, 0xFF000000);
  put32(f, 108, 0x1000);
  for (const auto& [side, colour] : {std::pair{0, kDdsColour}, {1, kDdsSmall}}) {
    // Each level halves both sides, but never below 1: 20 by 12 gives 240 pixels at level 0 and 10
    // by 6 gives 60 at level 1.
    const int count = std::max(1, width >> side) * std::max(1, height >> side);
    for (int i = 0; i < count; ++i)
      f.append(char(qBlue(colour)))
          .append(char(qGreen(colour)))
          .append(char(qRed(colour)))
          .append(char(qAlpha(colour)));
  }
  return f;
}

class TexturesCli : public ::testing::Test {
 protected:
  // Each test starts in a fresh temporary folder that holds a 24 by 16 BLP2 and a 20 by 12 DDS.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeBytes(path("palette.blp"), blp2Palette(24, 16)));
    ASSERT_TRUE(writeBytes(path("plain.dds"), ddsBgra(20, 12)));
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
};

QImage flatPicture(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(QColor(90, 120, 150));
  return image;
}

// The written PNG's pixel at (x, y), unpremultiplied.
QRgb pngPixel(const QString& file, int x, int y) {
  // Converting to ARGB32 gives unpremultiplied values whatever format the PNG loads as, so pixels
  // compare exactly against the qRgba constants.
  return QImage(file).convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

// Every picture command gets each texture as its input; only the first mip level's colour is
// checked.
TEST_F(TexturesCli, PictureCommandsReadBlp2AndDds) {
  for (const auto& [name, colour] :
       {std::pair{QStringLiteral("palette"), kBlpColour}, {QStringLiteral("plain"), kDdsColour}}) {
    const QString input = path(name + (name == "plain" ? ".dds" : ".blp"));
    SCOPED_TRACE(input.toStdString());

    // Pixel (0, 0) lies in the left half of both fixtures, so the thumbnail's corner must match
    // the level-0 colour exactly.
    const auto thumbnail = runCli({"thumbnail", input, path(name + "-thumb.png"), "-s", "10"});
    ASSERT_EQ(thumbnail.exitCode, 0) << thumbnail.standardError.toStdString();
    EXPECT_EQ(pngPixel(path(name + "-thumb.png"), 0, 0), colour);

    const auto convert =
        runCli({"convert", input, path(name + "-converted.blp"), "--quality", "95"});
    ASSERT_EQ(convert.exitCode, 0) << convert.standardError.toStdString();
    const QByteArray converted = readAll(path(name + "-converted.blp"));
    // The BLP written by convert is read back with the library decoder; the tolerance of 12 allows
    // for the lossy quality setting.
    const auto decoded =
        blp::decodeBlp(std::span(reinterpret_cast<const std::uint8_t*>(converted.constData()),
                                 std::size_t(converted.size())));
    ASSERT_TRUE(decoded);
    // Decoded pixels are stored B, G, R, A, so byte 2 is red and byte 0 is blue.
    const std::uint8_t* first = decoded->mips.front().bgra.data();
    EXPECT_NEAR(first[2], qRed(colour), 12);
    EXPECT_NEAR(first[1], qGreen(colour), 12);
    EXPECT_NEAR(first[0], qBlue(colour), 12);

    const auto previews = runCli({"previews", input, path(name + "-previews")});
    ASSERT_EQ(previews.exitCode, 0) << previews.standardError.toStdString();
    EXPECT_FALSE(QDir(path(name + "-previews")).entryList({"*.png"}, QDir::Files).isEmpty());

    const auto make = runCli({"make", input, "-o", path(name + "-icons"), "--kinds", "btn"});
    ASSERT_EQ(make.exitCode, 0) << make.standardError.toStdString();
    // make prints the folder it wrote to, and the button file inside it is named "BTN" followed by
    // the input's base name.
    const QString folder = make.standardOutput.trimmed();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("BTN" + name + ".blp")))
        << folder.toStdString();
  }
}

TEST_F(TexturesCli, DecodeWritesTheLevelAskedOrSaysHowManyThereAre) {
  struct Case {
    QString input;
    int level;
    QSize size;
    QRgb left;
    QRgb right;
  };
  // (0, height - 1) is the bottom-left pixel and (width - 1, 0) the top-right, so for the BLP they
  // fall in different halves; the DDS levels are uniform.
  const Case cases[] = {
      {"palette.blp", 0, {24, 16}, kBlpColour, kBlpClear},
      {"plain.dds", 0, {20, 12}, kDdsColour, kDdsColour},
      {"plain.dds", 1, {10, 6}, kDdsSmall, kDdsSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.toStdString() + " level " + std::to_string(c.level));
    // The output name is made from the input name and the level, e.g. "plain.dds-1.png".
    const QString out = path(QStringLiteral("%1-%2.png").arg(c.input).arg(c.level));
    const auto run = runCli({"decode", path(c.input), out, "--mip", QString::number(c.level)});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QImage image(out);
    EXPECT_EQ(image.size(), c.size);
    EXPECT_EQ(pngPixel(out, 0, c.size.height() - 1), c.left);
    EXPECT_EQ(pngPixel(out, c.size.width() - 1, 0), c.right);
  }

  const struct {
    QString input;
    int level;
    QString reason;
  } refused[] = {
      {"plain.dds", 2, "no mip level 2: the file has 2 mip levels (--mip 0 to 1)"},
      {"palette.blp", 1, "no mip level 1: the file has 1 mip level (--mip 0 only)"},
      {"thumb.png", 0, "not a BLP or DDS texture"},
  };
  // A real PNG that reads fine, so decode refuses it for its kind and not because it cannot be
  // read.
  ASSERT_TRUE(flatPicture(2).save(path("thumb.png")));
  for (const auto& r : refused) {
    const QString out = path("refused.png");
    const auto run = runCli({"decode", path(r.input), out, "--mip", QString::number(r.level)});
    // Exit code 1 for these refusals, against 2 for usage errors; the message gives the path with
    // native separators, and no output file may be left behind.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError.toStdString(),
              QStringLiteral("kelvaro-cli: error while decoding '%1': %2\n")
                  .arg(QDir::toNativeSeparators(path(r.input)), r.reason)
                  .toStdString());
    EXPECT_FALSE(QFile::exists(out));
  }
}

// Runs info --json and hands back its exit code through `exitCode`; when the output is not a JSON
// array or the array is empty, the result is an empty object.
QJsonObject infoObject(const QString& file, int* exitCode) {
  const auto run = runCli({"info", "--json", file});
  *exitCode = run.exitCode;
  const QJsonArray array = QJsonDocument::fromJson(run.standardOutput.toUtf8()).array();
  return array.isEmpty() ? QJsonObject() : array[0].toObject();
}

TEST_F(TexturesCli, InfoDescribesBlp2AndDdsAndCallsNeitherGameReady) {
  // Exit code 1 is expected even though both files are described in full.
  const auto text = runCli({"info", path("palette.blp"), path("plain.dds")});
  EXPECT_EQ(text.exitCode, 1);
  const QString out = text.standardOutput;
  for (const QString& line :
       {QStringLiteral("palette.blp: BLP2, palette, 24x16, 8 alpha bits, %1 bytes")
            .arg(readAll(path("palette.blp")).size()),
        QStringLiteral("BLP2: the game reads icons only from BLP1 files"),
        QStringLiteral("plain.dds: DDS, BGRA, 20x12, 8 alpha bits, %1 bytes\n  mip levels: 2\n"
                       "  game-ready: no\n    - DDS texture: the game reads icons only from "
                       "BLP1 files")
            .arg(readAll(path("plain.dds")).size())}) {
    EXPECT_TRUE(out.contains(line)) << line.toStdString() << "\nin\n" << out.toStdString();
  }
  // One "game-ready: no" per file, so neither file is called game-ready.
  EXPECT_EQ(out.count("game-ready: no"), 2) << out.toStdString();

  int exitCode = 0;
  const QJsonObject blp = infoObject(path("palette.blp"), &exitCode);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(blp["version"].toInt(), 2);
  EXPECT_EQ(blp["encoding"].toString(), "palette");
  EXPECT_FALSE(blp["valid"].toBool());
  // The first problem differs by format: "other-version" for BLP2 and "not-blp" for DDS.
  EXPECT_EQ(blp["problems"].toArray()[0].toObject()["code"].toString(), "other-version");

  const QJsonObject dds = infoObject(path("plain.dds"), &exitCode);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(dds["format"].toString(), "DDS");
  EXPECT_EQ(dds["encoding"].toString(), "BGRA");
  EXPECT_EQ(dds["alphaBits"].toInt(), 8);
  EXPECT_EQ(dds["width"].toInt(), 20);
  const QJsonArray levels = dds["mipLevels"].toArray();
  ASSERT_EQ(levels.size(), 2);
  EXPECT_EQ(levels[1].toObject()["width"].toInt(), 10);
  EXPECT_EQ(levels[1].toObject()["height"].toInt(), 6);
  EXPECT_FALSE(dds["gameReady"].toBool());
  EXPECT_FALSE(dds["valid"].toBool());
  EXPECT_EQ(dds["problems"].toArray()[0].toObject()["code"].toString(), "not-blp");

  // A DDS format not read is named, and the file is not described.
  QByteArray bc4 = ddsBgra(8, 8);
  // The pixel-format flags now say FourCC, and the FourCC at offset 84 is ATI1, a block-compressed
  // format the reader does not take.
  put32(bc4, 80, 0x4);
  std::memcpy(bc4.data() + 84, "ATI1", 4);
  ASSERT_TRUE(writeBytes(path("bc4.dds"), bc4));
  const auto unread = runCli({"info", path("bc4.dds")});
  EXPECT_EQ(unread.exitCode, 1);
  EXPECT_TRUE(unread.standardError.contains("bc4.dds': DDS pixel format not supported"))
      << unread.standardError.toStdString();
  // The failure is reported on standard error, and standard output stays empty.
  EXPECT_TRUE(unread.standardOutput.isEmpty());
}

// A BLP1 whose alpha-bits field holds more than its low byte: the pixels are
// read by the low byte, but the field is reported as it stands and the game
// would not take the file.
TEST_F(TexturesCli, InfoReportsGarbledAlphaBitsAsTheyStand) {
  ASSERT_TRUE(flatPicture(16).save(path("flat.png")));
  ASSERT_EQ(runCli({"convert", path("flat.png"), path("flat.blp"), "--alpha"}).exitCode, 0);
  QByteArray garbled = readAll(path("flat.blp"));
  // 0x00010008 is 65544; its low byte, 8, is what the pixels are read with, while info must print
  // 65544.
  put32(garbled, layout::kAlphaBits, 0x00010008);
  ASSERT_TRUE(writeBytes(path("garbled.blp"), garbled));

  const auto text = runCli({"info", path("garbled.blp")});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_TRUE(text.standardOutput.contains("BLP1, JPEG, 16x16, 65544 alpha bits"))
      << text.standardOutput.toStdString();
  EXPECT_TRUE(text.standardOutput.contains("game-ready: no")) << text.standardOutput.toStdString();
  int exitCode = 0;
  const QJsonObject object = infoObject(path("garbled.blp"), &exitCode);
  EXPECT_EQ(object["alphaBits"].toInt(), 0x00010008);
  QStringList codes;
  for (const QJsonValue& problem : object["problems"].toArray())
    codes << problem.toObject()["code"].toString();
  // The garbled field is the only problem reported.
  EXPECT_EQ(codes, QStringList{"bad-alpha-bits"});

  // Decoding still works, because it goes by the low byte.
  const auto decode = runCli({"decode", path("garbled.blp"), path("garbled.png")});
  EXPECT_EQ(decode.exitCode, 0) << decode.standardError.toStdString();
  EXPECT_EQ(QImage(path("garbled.png")).size(), QSize(16, 16));
}

}  // namespace
}  // namespace kelvaro
