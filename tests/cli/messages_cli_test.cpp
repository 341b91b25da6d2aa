// What kelvaro-cli says when it refuses: English, the step and the file that
// failed, the word it did not know, and nothing from the libraries below it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "cli_harness.h"
#include "picture/picture_error.h"
#include "system/error_texts.h"

namespace kelvaro {
namespace {

using picture::PictureError;
using testing::runCli;
using testing::savePatternPicture;

QString words(PictureError error) {
  const std::string_view text = picture::englishWords(error);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool hasChinese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
  }
  return false;
}

class MessagesCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(savePatternPicture(path("good.png")));
    const QImage picture(path("good.png"));
    QFile good(path("good.png"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The header reads, the pixel data stops short: libpng's "Read Error".
    write("truncated.png", good.readAll().left(120));
    // A PNG signature and then no chunk libpng knows.
    write("junk.png", "\x89PNG\r\n\x1a\n not really a picture");
    // Half a JPEG: Qt's reader would show it, grey below the cut, and warn.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPEG", 90));
    write("half.jpg", jpeg.left(jpeg.size() / 2));
    // A whole JPEG whose JFIF segment claims version 9.01: libjpeg warns and
    // decodes it.
    const qsizetype version = jpeg.indexOf("JFIF") + 5;
    ASSERT_EQ(jpeg.at(version), 1);
    jpeg[version] = 9;
    write("future.jpg", jpeg);
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  void write(const QString& name, const QByteArray& bytes) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir dir;
};

// The picture that failed is named, with its reason, in English, once; the
// other picture of the command is not blamed; the decoders' own complaints
// never reach the terminal.
TEST_F(MessagesCli, ImportFailuresNameTheFailingPicture) {
  struct Case {
    const char* name;
    QStringList args;  // '@name' is a file in the test folder, '@' the folder itself
    QString failing;
    QString reason;  // the picture library's words, or the system's for a missing file
  };
  const Case cases[] = {
      {"make, truncated PNG",
       {"make", "@truncated.png", "-o", "@"},
       "truncated.png",
       words(PictureError::Truncated)},
      {"make, half a JPEG",
       {"make", "@half.jpg", "-o", "@"},
       "half.jpg",
       words(PictureError::Truncated)},
      {"make, unreadable PNG header",
       {"make", "@junk.png", "-o", "@"},
       "junk.png",
       words(PictureError::BadHeader)},
      {"previews, bad background and good overlay",
       {"previews", "@junk.png", "@out", "--overlay", "@good.png", "--gradient", "1"},
       "junk.png",
       words(PictureError::BadHeader)},
      {"previews, good background and bad overlay",
       {"previews", "@good.png", "@out", "--overlay", "@truncated.png", "--gradient", "1"},
       "truncated.png",
       words(PictureError::Truncated)},
      {"make, missing background with good overlay",
       {"make", "@none.png", "--overlay", "@good.png", "--gradient", "2", "-o", "@"},
       "none.png",
       runtime::words(runtime::FileErrorCode::NotFound, runtime::Language::English)},
      {"convert, truncated PNG",
       {"convert", "@truncated.png", "@out.blp"},
       "truncated.png",
       words(PictureError::Truncated)},
      {"convert, half a JPEG",
       {"convert", "@half.jpg", "@out.blp"},
       "half.jpg",
       words(PictureError::Truncated)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList args;
    for (const QString& arg : c.args) {
      args << (arg == "@" ? dir.path() : arg.startsWith('@') ? path(arg.mid(1)) : arg);
    }
    const auto run = runCli(args);
    EXPECT_EQ(run.exitCode, 1);
    const QString expected = QStringLiteral("kelvaro-cli: error while importing '%1': %2\n")
                                 .arg(QDir::toNativeSeparators(path(c.failing)), c.reason);
    EXPECT_EQ(run.standardError.toStdString(), expected.toStdString());
    EXPECT_FALSE(hasChinese(run.standardError));
    for (const char* noise : {"libpng", "QImage", "Read Error"})
      EXPECT_FALSE(run.standardError.contains(noise, Qt::CaseInsensitive)) << noise;
  }
  EXPECT_TRUE(QDir(path("out")).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(QFile::exists(path("out.blp")));
}

// A refused word or a missing argument is named on the first line, the
// command's usage on the second; nothing is written. The adjustment list is
// read by one parser whichever command takes it.
TEST_F(MessagesCli, RefusalsNameWhatIsWrong) {
  const QString adjustments = "gray, brighter, darker, invert, mirror, flip, rotate, blur, sharpen";
  struct ListCase {
    QString list;
    QString message;
  };
  const ListCase lists[] = {
      {"gray,,blur", "empty item in the adjustment list 'gray,,blur'"},
      {"gray,", "empty item in the adjustment list 'gray,'"},
      {"", "no adjustment given"},
      {"gray,sparkle", "unknown adjustment 'sparkle' (known: " + adjustments + ")"},
      {"Gray", "unknown adjustment 'Gray' (known: " + adjustments + ")"},
  };
  struct Case {
    QStringList args;
    QString message;
  };
  std::vector<Case> cases;
  const QString picture = path("good.png");
  for (const ListCase& list : lists) {
    cases.push_back({{"adjust", list.list, path("in.bmp"), path("out.bmp")}, list.message});
    cases.push_back({{"make", picture, "-o", dir.path(), "--adjust", list.list}, list.message});
    cases.push_back({{"previews", picture, path("out"), "--adjust", list.list}, list.message});
  }
  const QString kinds = "btn, pasbtn, dis, btnon, infocard, type, levels, all";
  cases.push_back({{"make", picture, "-o", dir.path(), "--kinds", "btn,foo"},
                   "unknown kind 'foo' (known: " + kinds + ")"});
  cases.push_back({{"make", picture, "-o", dir.path(), "--kinds", "btn,,dis"},
                   "empty item in the kind list 'btn,,dis'"});
  cases.push_back({{"make", picture}, "missing -o DIR or --into-map MAP"});
  cases.push_back({{"make", "-o", dir.path()}, "missing PICTURE"});
  cases.push_back({{"decode", path("in.blp")}, "missing OUT.png"});
  cases.push_back({{"previews", picture, path("out"), "--overlay", picture, "--gradient", "x"},
                   "--gradient takes a direction from 1 to 8"});
  cases.push_back({{"multiply", picture, picture, path("out.bmp"), path("more.bmp")},
                   "unexpected argument '" + path("more.bmp") + "'"});
  // An output whose name hides what it holds.
  cases.push_back({{"decode", path("in.blp"), path("x.jpg")},
                   "the output '" + path("x.jpg") + "' must end in .png: decode writes PNG files"});
  cases.push_back(
      {{"convert", picture, path("x.png")},
       "the output '" + path("x.png") + "' must end in .blp: convert writes BLP files"});
  cases.push_back(
      {{"adjust", "gray", path("in.bmp"), path("out.png")},
       "the output '" + path("out.png") + "' must end in .bmp: adjust writes BMP files"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const auto run = runCli(c.args);
    EXPECT_EQ(run.exitCode, 2);
    const QStringList lines = run.standardError.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.standardError.toStdString();
    EXPECT_EQ(lines[0].toStdString(),
              QStringLiteral("kelvaro-cli: %1: %2").arg(c.args[0], c.message).toStdString());
    EXPECT_TRUE(lines[1].startsWith("usage: kelvaro-cli " + c.args[0] + " "))
        << lines[1].toStdString();
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
  EXPECT_FALSE(QFile::exists(path("out.bmp")));
}

// The byte operations' rules hold for plain uncompressed 24-bit BMPs only:
// other BMPs are refused, naming the file, and nothing is written.
TEST_F(MessagesCli, ByteOperationsRefuseOtherBmps) {
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QByteArray plain;
  QBuffer buffer(&plain);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP"));
  ASSERT_EQ(plain[28], 24);
  write("plain.bmp", plain);
  struct Case {
    const char* name;
    int offset;
    char value;
    QString reason;
  };
  const Case cases[] = {{"32bit.bmp", 28, 32, "not an uncompressed 24-bit BMP"},
                        {"rle.bmp", 30, 1, "not an uncompressed 24-bit BMP"},
                        {"v4.bmp", 14, 108, "not a BMP with the plain 54-byte header"}};
  for (const Case& c : cases) {
    QByteArray damaged = plain;
    damaged[c.offset] = c.value;
    write(c.name, damaged);
    const QList<QStringList> commands = {
        {"adjust", "gray", path(c.name), path("out.bmp")},
        {"blend", path("plain.bmp"), path("plain.bmp"), path(c.name), path("out.bmp")},
        {"multiply", path(c.name), path("plain.bmp"), path("out.bmp")}};
    for (const QStringList& args : commands) {
      SCOPED_TRACE(args.join(' ').toStdString());
      const auto run = runCli(args);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_TRUE(run.standardError.contains("'" + path(c.name) + "': " + c.reason))
          << run.standardError.toStdString();
      EXPECT_FALSE(QFile::exists(path("out.bmp")));
    }
  }
}

// A picture that decodes despite the decoder's warnings is made, and the
// warnings stay unsaid.
TEST_F(MessagesCli, DecoderWarningsStayQuiet) {
  const auto run = runCli({"make", path("future.jpg"), "-o", dir.path(), "--kinds", "type"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QStringList lines = run.standardError.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 1) << run.standardError.toStdString();
  EXPECT_TRUE(lines[0].startsWith("kelvaro-cli: made '")) << lines[0].toStdString();
}

// kelvaro-cli convert encodes at the picture's own size: a side over the BLP
// encoder's limit is refused from the header, before anything is decoded.
TEST_F(MessagesCli, ConvertRefusesSidesOverTheEncodersLimit) {
  ASSERT_TRUE(QImage(4097, 1, QImage::Format_RGB32).save(path("wide.png")));
  const auto run = runCli({"convert", path("wide.png"), path("wide.blp")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError.toStdString(),
            QStringLiteral("kelvaro-cli: error while converting '%1': %2\n")
                .arg(QDir::toNativeSeparators(path("wide.png")),
                     runtime::words(blp::BlpError::BadDimensions, runtime::Language::English))
                .toStdString());
  EXPECT_FALSE(QFile::exists(path("wide.blp")));
}

// Counts agree with their number, and --mip names the levels this file has.
TEST_F(MessagesCli, CountsAndRangesFitTheCase) {
  auto run = runCli({"make", path("good.png"), "-o", dir.path(), "--kinds", "type"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains("': 1 file in '")) << run.standardError.toStdString();
  run = runCli({"make", path("good.png"), "-o", dir.path(), "--kinds", "btn,pasbtn"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains("': 2 files in '")) << run.standardError.toStdString();

  ASSERT_EQ(runCli({"convert", path("good.png"), path("icon.blp")}).exitCode, 0);
  run = runCli({"decode", path("icon.blp"), path("icon.png"), "--mip", "9"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError.toStdString(),
            QStringLiteral("kelvaro-cli: error while decoding '%1': no mip level 9: the file has "
                           "6 mip levels (--mip 0 to 5)\n")
                .arg(QDir::toNativeSeparators(path("icon.blp")))
                .toStdString());
  EXPECT_FALSE(QFile::exists(path("icon.png")));
}

}  // namespace
}  // namespace kelvaro
