// Our files read by decoders we did not write: Pillow (its BLP reader and its libjpeg-based
// JPEG reader) and the shared blpcheck tool. Skipped when python3 with PIL is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "blp_test_support.h"
#include "blp/decoder.h"
#include "blp/encoder.h"

namespace kelvaro::blp {
namespace {

namespace fs = std::filesystem;

// Wraps a path in single quotes so that the shell passes it on as one argument.
std::string quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

// The first python3 that can import Pillow's BLP reader, or empty.
std::string pythonWithPil() {
  // The absolute path is tried before the one found on PATH. The probe's output is thrown away,
  // and only its exit status counts.
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    const std::string probe =
        std::string(candidate) + " -c 'import PIL.BlpImagePlugin' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return candidate;
  }
  return {};
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class Interop : public ::testing::Test {
 protected:
  // Skipping in SetUp skips the test body as well. In that case dir_ stays empty, and TearDown
  // depends on that.
  void SetUp() override {
    python_ = pythonWithPil();
    if (python_.empty()) GTEST_SKIP() << "python3 with PIL (python3-pil) not found";
    // The random seed and the test name keep the folders of different tests and runs apart.
    // Anything left over from an earlier run with the same name is removed first.
    dir_ = fs::temp_directory_path() /
           ("kelvaro_blp_interop_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The folder is kept when the test has failed, so its files and log can be inspected.
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }

  // Writes NAME.blp and our decoder's levels under NAME/, returns the .blp path.
  fs::path writeCase(const std::string& name, const Pixels& picture, int quality,
                     bool alpha = false) {
    auto blp = alpha ? encodeBlpWithAlpha(picture, quality) : encodeBlp(picture, quality);
    EXPECT_TRUE(blp);
    const fs::path file = dir_ / (name + ".blp");
    writeFile(file, *blp);
    auto decoded = decodeBlp(*blp);
    EXPECT_TRUE(decoded);
    fs::create_directories(dir_ / name);
    // Each level our decoder produces is written as raw BGRA bytes to levelK.bgra, for the script
    // to compare against.
    for (std::size_t k = 0; k < decoded->mips.size(); ++k) {
      writeFile(dir_ / name / ("level" + std::to_string(k) + ".bgra"), decoded->mips[k].bgra);
    }
    return file;
  }

  int run(const std::string& command) {
    // Standard output and error both go to log.txt, which is read back into output_ so that a
    // failed expectation can print it. The return value is the raw status from std::system, which
    // is 0 when the command exits with 0.
    const int status = std::system((command + " >" + quoted(dir_ / "log.txt") + " 2>&1").c_str());
    std::ifstream log(dir_ / "log.txt");
    output_.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    return status;
  }

  std::string python_;
  fs::path dir_;
  std::string output_;
};

TEST_F(Interop, PillowReadsEveryLevelAsWeDo) {
  // The checking script is found in the source tree through the KELVARO_SOURCE_DIR build
  // definition.
  const fs::path script = fs::path(KELVARO_SOURCE_DIR) / "tests/blp/pil_check.py";
  const Pixels photo = testing::syntheticPhoto(512, 512, 42);
  struct Case {
    std::string name;
    Pixels picture;
    int quality;
  };
  // The cases cover two icon qualities, an odd size at low quality, and the whole 512x512 picture.
  const Case cases[] = {{"icon85", testing::crop(photo, 100, 50, 64, 64), 85},
                        {"icon100", testing::crop(photo, 300, 400, 64, 64), 100},
                        {"odd20", testing::crop(photo, 0, 0, 45, 17), 20},
                        {"texture85", photo, 85}};
  for (const Case& c : cases) {
    const fs::path file = writeCase(c.name, c.picture, c.quality);
    // The script receives the .blp file and the folder of our decoded levels. When it exits with a
    // nonzero status, the case name and the script's output are shown.
    EXPECT_EQ(
        run(python_ + " " + quoted(script) + " " + quoted(file) + " " + quoted(dir_ / c.name)), 0)
        << c.name << "\n"
        << output_;
  }
}

// Pillow's libjpeg reads the alpha of an alpha file, every level, within +-2 of our decoder.
TEST_F(Interop, PillowReadsOurAlphaAsWeDo) {
  const fs::path script = fs::path(KELVARO_SOURCE_DIR) / "tests/blp/pil_check.py";
  const Pixels photo = testing::syntheticPhoto(256, 256, 5);
  const fs::path file =
      writeCase("alpha85", testing::withAlphaRamp(testing::crop(photo, 60, 90, 64, 64)), 85, true);
  EXPECT_EQ(run(python_ + " " + quoted(script) + " " + quoted(file) + " " +
                quoted(dir_ / "alpha85") + " --alpha"),
            0)
      << output_;
}

TEST_F(Interop, BlpcheckAcceptsOurFilesAsGameReady) {
  // KELVARO_BLPCHECK overrides the default location beside the source tree. If the tool is not
  // there, the test is skipped.
  const char* env = std::getenv("KELVARO_BLPCHECK");
  const fs::path tool =
      env ? fs::path(env) : fs::path(KELVARO_SOURCE_DIR) / "../shared/tools/blpcheck";
  if (!fs::exists(tool)) GTEST_SKIP() << "blpcheck not found at " << tool;
  std::string files;
  const Pixels photo = testing::syntheticPhoto(512, 512, 8);
  // The sizes include a single pixel, a large square and an odd non-square size, each cropped from
  // the top-left corner of the photo.
  for (auto [w, h] :
       {std::pair{64, 64}, std::pair{512, 512}, std::pair{1, 1}, std::pair{33, 200}}) {
    const std::string name = std::to_string(w) + "x" + std::to_string(h);
    files += " " + quoted(writeCase(name, testing::crop(photo, 0, 0, w, h), 85));
  }
  // All the files go to a single run of the tool through python, along with the options that
  // follow them.
  EXPECT_EQ(
      run(python_ + " " + quoted(tool) + files + " --opaque --pixels " + quoted(dir_ / "png")), 0)
      << output_;
}

}  // namespace
}  // namespace kelvaro::blp
