// kelvaro-cli adjust, blend and multiply: input bytes used exactly as they
// are, outputs that never replace a file without --force, and malformed
// inputs refused with the file named and no output left.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "bitmap/ops.h"
#include "cli_harness.h"
#include "runtime/bmp_codec.h"

namespace kelvaro {
namespace {

using testing::runCli;

// A 3 by 2 picture with garbage in the row padding and bytes after the pixel
// data: any decoding and re-encoding would lose them.
bitmap::BitmapBytes oddPicture(int seed) {
  QImage image(3, 2, QImage::Format_RGB32);
  for (int i = 0; i < 6; ++i)
    image.setPixel(i % 3, i / 3, qRgb(seed * 40 + i * 20, 255 - seed * 30 - i, i * 37));
  bitmap::BitmapBytes bytes = runtime::encodeBmp24(image);
  for (std::size_t row = 0; row < 2; ++row) {
    for (std::size_t pad = 9; pad < 12; ++pad)
      bytes[54 + row * 12 + pad] = std::uint8_t(0xA0 + seed + pad);
  }
  bytes.insert(bytes.end(), {'T', 'R', 'A', 'I', 'L', std::uint8_t(seed)});
  return bytes;
}

class ComposeCli : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
  QString write(const QString& name, const bitmap::BitmapBytes& bytes) {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path(name);
  }
  bitmap::BitmapBytes read(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray data = f.readAll();
    return bitmap::BitmapBytes(data.begin(), data.end());
  }
};

struct CommandCase {
  const char* name;
  QStringList inputs;  // file names of the inputs, in argument order
  QString ops;         // adjust only
  std::function<bitmap::OpResult(const std::vector<bitmap::BitmapBytes>&)> expected;
};

std::vector<CommandCase> commandCases() {
  return {
      {"adjust",
       {"in.bmp"},
       "gray,brighter,rotate,sharpen,mirror",
       [](const auto& in) {
         return bitmap::applyAdjustments(
             *bitmap::parseAdjustmentList("gray,brighter,rotate,sharpen,mirror"), in[0]);
       }},
      {"blend",
       {"base.bmp", "overlay.bmp", "mask.bmp"},
       {},
       [](const auto& in) { return bitmap::blendThroughMask(in[0], in[1], in[2]); }},
      {"multiply",
       {"picture.bmp", "mask.bmp"},
       {},
       [](const auto& in) { return bitmap::multiplyByMask(in[0], in[1]); }},
  };
}

QStringList argumentsFor(const CommandCase& command, const QStringList& inputs,
                         const QString& output) {
  QStringList args{command.name};
  if (!command.ops.isEmpty()) args << command.ops;
  return args + inputs + QStringList{output};
}

// The output is exactly the library's result on the files' bytes; a second
// run refuses to replace it, unless --force is given.
TEST_F(ComposeCli, WritesTheOperationsResultAndReplacesOnlyWithForce) {
  for (const CommandCase& command : commandCases()) {
    SCOPED_TRACE(command.name);
    std::vector<bitmap::BitmapBytes> inputs;
    QStringList files;
    for (int i = 0; i < command.inputs.size(); ++i) {
      inputs.push_back(oddPicture(i + 1));
      files << write(command.inputs[i], inputs.back());
    }
    const auto expected = command.expected(inputs);
    ASSERT_TRUE(expected);
    const QString out = path(QString(command.name) + "-out.bmp");

    auto run = runCli(argumentsFor(command, files, out));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(read(out), *expected);

    write(QString(command.name) + "-out.bmp", {'m', 'i', 'n', 'e'});
    run = runCli(argumentsFor(command, files, out));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QDir::toNativeSeparators(out)))
        << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains("--force"));
    EXPECT_EQ(read(out), (bitmap::BitmapBytes{'m', 'i', 'n', 'e'}));

    run = runCli(argumentsFor(command, files, out) << "--force");
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(read(out), *expected);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// Each input in turn replaced by a bad file: exit 1, that file named on
// stderr, no output file.
TEST_F(ComposeCli, RefusesMalformedInputsWithoutOutput) {
  bitmap::BitmapBytes headerOnly = oddPicture(1);
  headerOnly.resize(54);
  bitmap::BitmapBytes shortRows = oddPicture(1);
  shortRows.resize(60);
  bitmap::BitmapBytes zeroWidth = oddPicture(1);
  bitmap::writeHeaderInt(zeroWidth, bitmap::kWidthPos, 0);
  bitmap::BitmapBytes shorterPartner = oddPicture(2);
  shorterPartner.pop_back();  // sound rows, one trailing byte short of the first input
  const std::pair<const char*, bitmap::BitmapBytes> badInputs[] = {
      {"empty", {}},
      {"header only", headerOnly},
      {"short rows", shortRows},
      {"zero width", zeroWidth},
      {"shorter than the first", shorterPartner}};

  for (const CommandCase& command : commandCases()) {
    for (int position = 0; position < command.inputs.size(); ++position) {
      for (const auto& [label, bad] : badInputs) {
        // A shorter partner is only wrong after the first input.
        if (std::string_view(label) == "shorter than the first" && position == 0) continue;
        SCOPED_TRACE(std::string(command.name) + " input " + std::to_string(position) + ": " +
                     label);
        QStringList files;
        for (int i = 0; i < command.inputs.size(); ++i) {
          files << write(command.inputs[i], i == position ? bad : oddPicture(i + 1));
        }
        const QString out = path("never.bmp");
        const auto run = runCli(argumentsFor(command, files, out));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.standardError.contains(QDir::toNativeSeparators(files[position])))
            << run.standardError.toStdString();
        EXPECT_FALSE(QFile::exists(out));
      }
    }
  }
  const auto missing =
      runCli({"blend", path("none.bmp"), path("none.bmp"), path("none.bmp"), path("never.bmp")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.standardError.contains("none.bmp"));
  EXPECT_FALSE(QFile::exists(path("never.bmp")));
}

TEST_F(ComposeCli, RefusesUnknownAdjustments) {
  const QString in = write("in.bmp", oddPicture(1));
  for (const char* ops : {"gray,sparkle", "", "gray,,blur", "Gray"}) {
    SCOPED_TRACE(ops);
    const auto run = runCli({"adjust", ops, in, path("out.bmp")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(QFile::exists(path("out.bmp")));
  }
}

}  // namespace
}  // namespace kelvaro
