// kelvaro-cli info, and the convert and make options it helps check (--alpha,
// --max-size), run as the real program.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <span>

#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "cli_harness.h"

using kelvaro::testing::readAll;
using kelvaro::testing::runCli;
using kelvaro::testing::uncompressedTga;
using kelvaro::testing::writeBytes;
namespace layout = kelvaro::blp::layout;

namespace {

// True only when the file opens and every byte is written. WriteOnly truncates any earlier
// contents.
bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A view over the array's bytes; it is valid only while `data` lives and is not resized.
std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())};
}

// Reads the little-endian 32-bit word at byte offset `at`, the form of the header fields named in
// layout.
std::uint32_t field(const QByteArray& file, std::size_t at) {
  return kelvaro::littleEndian32(bytesOf(file), at);
}

// Writes in place; the tests use it to corrupt single fields of a good file.
void setField(QByteArray& file, std::size_t at, std::uint32_t value) {
  kelvaro::putLittleEndian32(
      {reinterpret_cast<std::uint8_t*>(file.data()), std::size_t(file.size())}, at, value);
}

// Colours with edges and texture; with `alpha`, a smooth ramp from clear at the top left to
// opaque at the bottom right.
QString writePicture(const QString& path, int side, bool alpha) {
  QImage image(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // A value from 0 to 31, given by the position, that adds texture to the colours.
      const int texture = ((x * 7 + y * 13) * 2654435761u >> 27) & 31;
      // With side 64, (0,0) gives alpha 0, (63,63) gives 255, and (10,20) gives 30 * 255 / 126 =
      // 60.
      const int a = alpha ? (x + y) * 255 / (2 * side - 2) : 255;
      image.setPixel(x, y,
                     qRgba((x * 255 / side + texture) % 256, (y * 3 + texture) % 256,
                           ((x + y) % 40 < 20) ? 60 : 200, a));
    }
  }
  // Returns the path so it can go straight into a command line, or an empty string when saving
  // failed.
  return image.save(path) ? path : QString();
}

// Stores the exit code through the pointer. A parse failure or a non-array fails the test but
// still returns, with an empty array in the non-array case.
QJsonArray infoJson(const QStringList& files, int* exitCode) {
  const auto run = runCli(QStringList{"info", "--json"} + files);
  *exitCode = run.exitCode;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(run.standardOutput.toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << run.standardOutput.toStdString();
  EXPECT_TRUE(document.isArray());
  return document.array();
}

QStringList problemCodes(const QJsonObject& object) {
  QStringList codes;
  // A missing "problems" key gives an empty list.
  for (const QJsonValue& problem : object["problems"].toArray())
    codes << problem.toObject()["code"].toString();
  return codes;
}

class InfoCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString& name) const { return dir.filePath(name); }

  // A 64x64 icon made by convert at `quality`, with its bytes.
  QByteArray makeIcon(const QString& name, int quality) {
    // An opaque 64x64 source.
    const QString picture = writePicture(path(name + ".png"), 64, false);
    const auto run =
        runCli({"convert", picture, path(name + ".blp"), "--quality", QString::number(quality)});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The bytes are returned so that tests can read their header fields or tamper with them.
    return readAll(path(name + ".blp"));
  }

  QTemporaryDir dir;
};

TEST_F(InfoCli, DescribesGoodFilesAndPicturesAndExitsZero) {
  const QByteArray icon = makeIcon("good", 80);
  ASSERT_FALSE(icon.isEmpty());
  const QStringList files{path("good.blp"), path("good.png")};

  const auto text = runCli(QStringList{"info"} + files);
  EXPECT_EQ(text.exitCode, 0) << text.standardError.toStdString();
  const std::string out = text.standardOutput.toStdString();
  // The size in the line must equal the file's real length.
  EXPECT_NE(out.find("BLP1, JPEG, 64x64, 0 alpha bits, " + std::to_string(icon.size()) + " bytes"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("JPEG quality: 80"), std::string::npos) << out;
  // 64, 32, 16, 8, 4, 2, 1: seven levels.
  EXPECT_NE(out.find("mip levels: 7"), std::string::npos) << out;
  EXPECT_NE(out.find("game-ready: yes"), std::string::npos) << out;
  EXPECT_NE(out.find("PNG picture, 64x64"), std::string::npos) << out;

  // A TGA, which has no signature, is named by what its header says.
  QByteArray tga(18, '\0');
  tga[2] = 2;   // uncompressed true colour
  tga[12] = 2;  // width 2
  tga[14] = 3;  // height 3
  // Pixel depth of 24 bits. Width and height are little-endian, so bytes 12 and 14 hold their low
  // halves.
  tga[16] = 24;
  // 2 × 3 pixels × 3 bytes give 18 bytes of pixel data.
  tga.append(QByteArray(2 * 3 * 3, '\x40'));
  ASSERT_TRUE(writeBytes(path("plain.tga"), tga));
  const auto tgaText = runCli({"info", path("plain.tga")});
  EXPECT_EQ(tgaText.exitCode, 0) << tgaText.standardError.toStdString();
  EXPECT_TRUE(tgaText.standardOutput.contains("TGA picture, 2x3"))
      << tgaText.standardOutput.toStdString();

  int exitCode = -1;
  const QJsonArray array = infoJson(files, &exitCode);
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(array.size(), 2);
  const QJsonObject blp = array[0].toObject();
  EXPECT_EQ(blp["file"].toString(), files[0]);
  EXPECT_EQ(blp["format"].toString(), "BLP");
  EXPECT_EQ(blp["version"].toInt(), 1);
  EXPECT_EQ(blp["content"].toString(), "JPEG");
  EXPECT_EQ(blp["width"].toInt(), 64);
  EXPECT_EQ(blp["alphaBits"].toInt(), 0);
  EXPECT_EQ(blp["quality"].toInt(), 80);
  EXPECT_EQ(blp["fileSize"].toInt(), icon.size());
  // The header size in the JSON must equal the field read directly from the file.
  EXPECT_EQ(std::uint32_t(blp["jpegHeaderSize"].toInt()), field(icon, layout::kJpegHeaderSize));
  EXPECT_TRUE(blp["valid"].toBool());
  const QJsonArray levels = blp["mipLevels"].toArray();
  ASSERT_EQ(levels.size(), 7);
  for (int k = 0; k < 7; ++k) {
    const QJsonObject level = levels[k].toObject();
    // Level k halves the side k times; k = 6 gives 1.
    EXPECT_EQ(level["width"].toInt(), 64 >> k);
    EXPECT_EQ(std::uint32_t(level["offset"].toInt()), field(icon, layout::kMipOffsets + 4 * k));
    EXPECT_EQ(std::uint32_t(level["size"].toInt()), field(icon, layout::kMipSizes + 4 * k));
  }
  // Entries follow argument order, so the PNG comes second.
  const QJsonObject png = array[1].toObject();
  EXPECT_EQ(png["format"].toString(), "PNG");
  EXPECT_EQ(png["height"].toInt(), 64);
  EXPECT_TRUE(png["valid"].toBool());
}

// A level whose chunk runs past the end breaks that level alone: decode
// reads the intact levels before and after it, and names the broken one.
TEST_F(InfoCli, BrokenLevelKeepsNoOtherLevelFromDecoding) {
  QByteArray file = makeIcon("good", 85);
  ASSERT_FALSE(file.isEmpty());
  // Moves level 2's offset to two bytes before the end, so its chunk runs past the end. Every
  // other level's offset and size stay unchanged.
  setField(file, layout::kMipOffsets + 4 * 2, std::uint32_t(file.size()) - 2);
  ASSERT_TRUE(writeAll(path("broken.blp"), file));
  struct Case {
    int level;
    int side;  // 0: refused
  };
  // The readable levels have side 64 >> level. Level 3 is listed to show that a level after the
  // broken one still decodes.
  for (const Case c : {Case{0, 64}, Case{1, 32}, Case{3, 8}, Case{2, 0}}) {
    SCOPED_TRACE(c.level);
    const QString out = path(QStringLiteral("level%1.png").arg(c.level));
    const auto run = runCli({"decode", path("broken.blp"), out, "--mip", QString::number(c.level)});
    if (c.side == 0) {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(
          run.standardError.toStdString(),
          QStringLiteral("kelvaro-cli: error while decoding '%1': mip level 2: truncated data\n")
              .arg(QDir::toNativeSeparators(path("broken.blp")))
              .toStdString());
      // A refused decode leaves no output file.
      EXPECT_FALSE(QFile::exists(out));
      continue;
    }
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(c.side, c.side));
  }
  const auto info = runCli({"info", path("broken.blp")});
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_TRUE(info.standardOutput.contains("mip level 2 runs past the end of the file"))
      << info.standardOutput.toStdString();
}

TEST_F(InfoCli, NamesTheFaultsOfBrokenFilesAndExitsOne) {
  const QByteArray good = makeIcon("good", 85);
  ASSERT_FALSE(good.isEmpty());
  QByteArray longHeader = good;
  // 700 lies above the 624 that the expected message names.
  setField(longHeader, layout::kJpegHeaderSize, 700);
  QByteArray outside = good;
  setField(outside, layout::kMipOffsets + 4 * 3, std::uint32_t(good.size()) - 2);
  struct Case {
    QString name;
    QByteArray bytes;
    QString code;   // among the problems
    QString words;  // in the text report
  };
  const Case cases[] = {
      {"truncated.blp", good.left(good.size() - 10), "level-outside",
       "mip level 6 runs past the end of the file"},
      {"long header.blp", longHeader, "shared-header-too-long",
       "the shared JPEG header is 700 bytes, over the game's 624"},
      {"outside.blp", outside, "level-outside", "mip level 3 runs past the end of the file"},
  };
  QStringList files{path("good.blp")};
  for (const Case& c : cases) {
    ASSERT_TRUE(writeAll(path(c.name), c.bytes));
    files << path(c.name);
  }
  // Never written, so it is reported as an error, not as a file with faults.
  files << path("missing.blp");

  const auto text = runCli(QStringList{"info"} + files);
  EXPECT_EQ(text.exitCode, 1);
  for (const Case& c : cases)
    EXPECT_TRUE(text.standardOutput.contains(c.words)) << text.standardOutput.toStdString();
  // The three broken files say no; the good file says yes, and the missing one gets no such line.
  EXPECT_EQ(text.standardOutput.count("game-ready: no"), 3);
  EXPECT_TRUE(text.standardError.contains("missing.blp': no such file"))
      << text.standardError.toStdString();

  int exitCode = -1;
  const QJsonArray array = infoJson(files, &exitCode);
  EXPECT_EQ(exitCode, 1);
  // Even the missing file gets an object, carrying "error".
  ASSERT_EQ(array.size(), 5);
  EXPECT_TRUE(array[0].toObject()["valid"].toBool());
  for (int i = 0; i < 3; ++i) {
    const QJsonObject object = array[i + 1].toObject();
    EXPECT_FALSE(object["valid"].toBool()) << i;
    EXPECT_FALSE(object["gameReady"].toBool()) << i;
    // cases[i] is paired with array[i + 1], because the good file comes first.
    EXPECT_TRUE(problemCodes(object).contains(cases[i].code)) << i;
  }
  EXPECT_EQ(array[4].toObject()["error"].toString(), "no such file");
  EXPECT_FALSE(array[4].toObject()["valid"].toBool());

  // Only good files: 0 again.
  EXPECT_EQ(runCli({"info", path("good.blp")}).exitCode, 0);
}

TEST_F(InfoCli, ConvertAlphaKeepsThePicturesAlpha) {
  const QString picture = writePicture(path("ramp.png"), 64, true);
  const QImage source(picture);
  // The same pixels as an uncompressed TGA with alpha, so both input formats are checked.
  QFile tga(path("ramp.tga"));
  ASSERT_TRUE(tga.open(QIODevice::WriteOnly));
  tga.write(uncompressedTga(source.convertToFormat(QImage::Format_ARGB32), true));
  tga.close();
  for (const char* name : {"ramp.png", "ramp.tga"}) {
    SCOPED_TRACE(name);
    // --force is needed on the second pass, which replaces the first pass's alpha.blp.
    ASSERT_EQ(runCli({"convert", path(name), path("alpha.blp"), "--alpha", "--force"}).exitCode, 0);
    const QByteArray alpha = readAll(path("alpha.blp"));
    EXPECT_EQ(field(alpha, layout::kAlphaBits), 8u);
    auto decoded = kelvaro::blp::decodeBlp(bytesOf(alpha));
    ASSERT_TRUE(decoded);
    // Sums the squared alpha error. BGRA order puts alpha at byte 3 of each pixel.
    double sum = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const double d =
            decoded->mips[0].bgra[(std::size_t(y) * 64 + x) * 4 + 3] - qAlpha(source.pixel(x, y));
        sum += d * d;
      }
    }
    // PSNR of the alpha channel over 4096 pixels must reach 35 dB; a mean square error of 20 gives
    // 10·log10(65025 / 20) ≈ 35.1. The 1e-9 floor avoids dividing by zero when the two match
    // exactly.
    EXPECT_GE(10 * std::log10(255.0 * 255.0 / std::max(sum / 4096, 1e-9)), 35.0);
  }

  // Without --alpha, the same translucent picture gives 0 alpha bits and fully opaque pixels.
  ASSERT_EQ(runCli({"convert", picture, path("opaque.blp")}).exitCode, 0);
  const QByteArray opaque = readAll(path("opaque.blp"));
  EXPECT_EQ(field(opaque, layout::kAlphaBits), 0u);
  auto flat = kelvaro::blp::decodeBlp(bytesOf(opaque));
  ASSERT_TRUE(flat);
  // Starting at 3 and stepping by 4 visits each pixel's alpha byte.
  for (std::size_t i = 3; i < flat->mips[0].bgra.size(); i += 4)
    ASSERT_EQ(flat->mips[0].bgra[i], 255);
}

// The quality convert --max-size picked, from its progress line.
int fittedQuality(const QString& standardError) {
  const auto match = QRegularExpression("at quality (\\d+)").match(standardError);
  // Gives -1 when no such line exists, which the caller's ASSERT_GE turns into a failure.
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST_F(InfoCli, ConvertMaxSizePicksTheHighestQualityThatFits) {
  const QString picture = writePicture(path("picture.png"), 128, false);
  ASSERT_EQ(runCli({"convert", picture, path("q90.blp"), "--quality", "90"}).exitCode, 0);
  // Two thirds of the quality-90 size, so quality 90 cannot fit: a 9000-byte file gives a budget
  // of 6000.
  const qint64 budget = readAll(path("q90.blp")).size() * 2 / 3;
  // Checks the fitting both without and with --alpha.
  for (bool alpha : {false, true}) {
    QStringList args{"convert",
                     picture,
                     path(alpha ? "fit-alpha.blp" : "fit.blp"),
                     "--quality",
                     "90",
                     "--max-size",
                     QString::number(budget)};
    if (alpha) args << "--alpha";
    const auto run = runCli(args);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const int quality = fittedQuality(run.standardError);
    ASSERT_GE(quality, 0) << run.standardError.toStdString();
    ASSERT_LT(quality, 90);
    EXPECT_LE(readAll(args[2]).size(), budget);
    // One step above the picked quality has to exceed the budget, which shows the pick was the
    // highest that fits.
    QStringList above{"convert", picture,     path("above.blp"),
                      "--force", "--quality", QString::number(quality + 1)};
    if (alpha) above << "--alpha";
    ASSERT_EQ(runCli(above).exitCode, 0);
    EXPECT_GT(readAll(path("above.blp")).size(), budget) << "alpha " << alpha;
  }

  // 300 bytes is too small even at quality 0, so the run exits with 1 and writes no file.
  const auto impossible = runCli({"convert", picture, path("tiny.blp"), "--max-size", "300"});
  EXPECT_EQ(impossible.exitCode, 1);
  EXPECT_TRUE(impossible.standardError.contains("does not fit in 300 bytes even at quality 0"))
      << impossible.standardError.toStdString();
  EXPECT_FALSE(QFile::exists(path("tiny.blp")));
  // --max-size 0 is refused as a usage error, with exit code 2.
  EXPECT_EQ(runCli({"convert", picture, path("x.blp"), "--max-size", "0"}).exitCode, 2);
}

TEST_F(InfoCli, MakeMaxSizeFitsEachKindOrNamesIt) {
  const QString picture = writePicture(path("icon.png"), 96, false);
  ASSERT_EQ(
      runCli({"make", picture, "-o", path("full"), "--kinds", "btn", "--quality", "90"}).exitCode,
      0);
  // make writes one folder per picture, named with the time, so its name is read back from the
  // directory listing.
  const auto fullFiles = QDir(path("full")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(fullFiles.size(), 1);
  // Three quarters of the quality-90 size, so make has to choose a lower quality.
  const qint64 budget = readAll(path("full/" + fullFiles[0] + "/BTNicon.blp")).size() * 3 / 4;

  const auto fitted = runCli({"make", picture, "-o", path("fit"), "--kinds", "btn", "--quality",
                              "90", "--max-size", QString::number(budget)});
  ASSERT_EQ(fitted.exitCode, 0) << fitted.standardError.toStdString();
  // With one picture, standard output holds exactly the one folder made.
  const QString folder = fitted.standardOutput.trimmed();
  const QString file = QDir(folder).filePath("BTNicon.blp");
  EXPECT_LE(readAll(file).size(), budget);
  int exitCode = -1;
  const QJsonArray info = infoJson({file}, &exitCode);
  ASSERT_EQ(info.size(), 1);
  // The chosen quality is read back through info, since make reports it nowhere checked here.
  const int quality = info[0].toObject()["quality"].toInt();
  ASSERT_LT(quality, 90);
  ASSERT_EQ(runCli({"make", picture, "-o", path("above"), "--kinds", "btn", "--quality",
                    QString::number(quality + 1)})
                .exitCode,
            0);
  // Searches subfolders, because the folder name holds a time that cannot be known in advance.
  QDirIterator above(path("above"), {"BTNicon.blp"}, QDir::Files, QDirIterator::Subdirectories);
  ASSERT_TRUE(above.hasNext());
  EXPECT_GT(readAll(above.next()).size(), budget);

  const auto impossible =
      runCli({"make", picture, "-o", path("tiny"), "--kinds", "btn,dis", "--max-size", "300"});
  EXPECT_EQ(impossible.exitCode, 1);
  for (const char* name : {"BTNicon.blp", "DISBTNicon.blp", "DISPASBTNicon.blp"}) {
    EXPECT_TRUE(impossible.standardError.contains(QString(name) +
                                                  "': does not fit in 300 bytes even at quality 0"))
        << impossible.standardError.toStdString();
  }
  // No .blp file may be left anywhere under tiny.
  QDirIterator written(path("tiny"), {"*.blp"}, QDir::Files, QDirIterator::Subdirectories);
  EXPECT_FALSE(written.hasNext());
}

}  // namespace
