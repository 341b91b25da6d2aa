// kelvaro-cli make on BLP and TGA pictures: a TGA makes the very icons its
// PNG twin makes, a BLP (through JPEG) icons close to them, and a BLP0 file is
// refused by name while the others are made.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>

#include "blp/decoder.h"
#include "cli_harness.h"
#include "picture/picture_error.h"

namespace kelvaro {
namespace {

using testing::readAll;
using testing::runCli;
using testing::uncompressedTga;
using testing::writeBytes;

QImage picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 40 < 20 ? 50 : 200));
  return image;
}

// Level 0 of a BLP file, B, G, R, A bytes; empty when it does not decode.
std::vector<std::uint8_t> levelZero(const QString& path) {
  const QByteArray bytes = readAll(path);
  auto decoded = blp::decodeBlp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size())));
  return decoded ? decoded->mips.front().bgra : std::vector<std::uint8_t>{};
}

double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  const double mse = sum / (double(a.size()) * 3 / 4);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The one BTN icon `make` wrote for `base` under `out`.
QString btnIcon(const QString& out, const QString& base) {
  const QStringList folders = QDir(out).entryList({base + "_*"}, QDir::Dirs | QDir::NoDotAndDotDot);
  return folders.size() == 1 ? out + "/" + folders.front() + "/BTN" + base + ".blp" : QString();
}

QString blpVersionWords() {
  const std::string_view text = picture::englishWords(picture::PictureError::BlpVersion);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(PictureInputsCli, MakeReadsTgaAndBlpPictures) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QImage source = picture(96, 80);
  ASSERT_TRUE(source.save(dir.filePath("photo.png")));
  ASSERT_TRUE(writeBytes(dir.filePath("texture.tga"), uncompressedTga(source, false)));
  const auto convert =
      runCli({"convert", dir.filePath("photo.png"), dir.filePath("icon.blp"), "--quality", "95"});
  ASSERT_EQ(convert.exitCode, 0) << convert.standardError.toStdString();
  QByteArray blp0 = readAll(dir.filePath("icon.blp"));
  blp0[3] = '0';
  ASSERT_TRUE(writeBytes(dir.filePath("older.blp"), blp0));

  const QString out = dir.filePath("out");
  ASSERT_TRUE(QDir().mkdir(out));
  const auto run = runCli({"make", dir.filePath("photo.png"), dir.filePath("texture.tga"),
                           dir.filePath("icon.blp"), dir.filePath("older.blp"), "-o", out});
  EXPECT_NE(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains("older.blp") &&
              run.standardError.contains(blpVersionWords()))
      << run.standardError.toStdString();
  EXPECT_TRUE(QDir(out).entryList({"older_*"}, QDir::Dirs).isEmpty());

  const auto fromPng = levelZero(btnIcon(out, "photo"));
  ASSERT_EQ(fromPng.size(), std::size_t(64 * 64 * 4));
  // Lossless in, the same icon out; through JPEG, close to it.
  EXPECT_EQ(levelZero(btnIcon(out, "texture")), fromPng);
  const double closeness = psnr(levelZero(btnIcon(out, "icon")), fromPng);
  EXPECT_GT(closeness, 30.0);
}

}  // namespace
}  // namespace kelvaro
