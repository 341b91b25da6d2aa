// Checks the committed template pictures in assets/templates: they are what the generator
// draws today, they are well-formed 64x64 24-bit BMP files, and they hold the measurable facts
// the preview builder relies on (openings, badges, mask values).
#include "template_art.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using kelvaro::templateart::drawAllTemplates;
using kelvaro::templateart::templateBmp;

constexpr int kSide = 64;

// Channels as int so that the tests can compare and subtract them without any uint8 arithmetic.
struct Px {
  int r, g, b;
  bool operator==(const Px&) const = default;
};

constexpr Px kWhite{255, 255, 255};

std::vector<std::uint8_t> readCommitted(const std::string& name) {
  // A missing file reads as empty bytes, which loadTemplate then reports as a size mismatch.
  std::ifstream in(std::string(KELVARO_SOURCE_DIR) + "/assets/templates/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is cast to uint32 before shifting by 24, so values of 128 and above do not shift
  // into an int's sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}

// A committed template decoded independently of the encoder: pixels indexed with y from the top.
struct Picture {
  std::vector<Px> px;
  Px at(int x, int y) const { return px[static_cast<std::size_t>(y * kSide + x)]; }
};

Picture loadTemplate(const std::string& name) {
  SCOPED_TRACE(name);
  const auto file = readCommitted(name);
  Picture pic;
  const std::size_t pixelBytes = kSide * kSide * 3;
  EXPECT_EQ(file.size(), 54 + pixelBytes);
  // Returns an empty picture on a wrong size, so each caller's ASSERT on the pixel count stops
  // that test.
  if (file.size() != 54 + pixelBytes) return pic;
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(le32(file, 2), file.size());  // bfSize
  EXPECT_EQ(le32(file, 10), 54U);         // bfOffBits
  EXPECT_EQ(le32(file, 14), 40U);         // biSize
  EXPECT_EQ(le32(file, 18), 64U);         // width
  EXPECT_EQ(le32(file, 22), 64U);         // positive height: bottom-up rows
  EXPECT_EQ(le16(file, 26), 1U);          // planes
  EXPECT_EQ(le16(file, 28), 24U);         // bit count
  EXPECT_EQ(le32(file, 30), 0U);          // no compression
  EXPECT_EQ(le32(file, 34), pixelBytes);  // biSizeImage
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Rows are stored bottom-up, so row y from the top is file row 63 - y; pixel (0,0) starts at
      // 54 + 63 * 64 * 3 = 12150.
      const std::size_t at = 54 + static_cast<std::size_t>(((kSide - 1 - y) * kSide + x) * 3);
      // Pixels are stored as B, G, R, so the bytes are read in reverse.
      pic.px.push_back({file[at + 2], file[at + 1], file[at]});
    }
  return pic;
}

int mirrored(int v) {
  // The distance to the nearer edge: for example 60 gives min(60, 3) = 3, so the frame shape tests
  // need only one corner's rule.
  return std::min(v, kSide - 1 - v);
}

bool btnOpening(int x, int y) {
  // 56 by 56 pixels, which is the 3136 white pixels expected for btn.bmp.
  return x >= 4 && x <= 59 && y >= 4 && y <= 59;
}

// The square 3..60 less, in each corner, the bracket and its closing lines.
bool onOpening(int x, int y) {
  const int mx = mirrored(x), my = mirrored(y);
  if (mx < 3 || my < 3) return false;
  // Each corner loses 3 * 13 + 13 * 3 - 3 * 3 = 69 pixels, so 58 * 58 - 4 * 69 = 3088 stay white.
  return !(my <= 5 && mx <= 15) && !(mx <= 5 && my <= 15);
}

// x, y = 4..51 less a 3-pixel triangle in each corner.
bool typeOpening(int x, int y) {
  if (x < 4 || x > 51 || y < 4 || y > 51) return false;
  const int dx = std::min(x - 4, 51 - x), dy = std::min(y - 4, 51 - y);
  // dx + dy below 2 drops (4,4), (5,4) and (4,5) at each corner: 48 * 48 - 12 = 2292.
  return dx + dy >= 2;
}

// The plaque from (31,33) to (62,62) covers the opening except its cut top-left corner.
bool infocardOpening(int x, int y) {
  // The plaque covers 21 * 19 = 399 pixels less its 15-pixel cut corner. Of the 384 left, 381 lie
  // in the type opening once the bottom-right triangle is taken out, so 2292 - 381 = 1911 stay
  // white.
  const bool underPlaque = x >= 31 && y >= 33 && (x - 31) + (y - 33) >= 5;
  return typeOpening(x, y) && !underPlaque;
}

struct FrameCase {
  const char* file;
  int whiteCount;
  std::function<bool(int, int)> opening;
};

TEST(TemplateArt, FramesAreWhiteExactlyInTheirOpening) {
  const FrameCase cases[] = {{"btn.bmp", 3136, btnOpening},
                             {"on.bmp", 3088, onOpening},
                             {"type.bmp", 2292, typeOpening},
                             {"infocard.bmp", 1911, infocardOpening}};
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.file);
    const Picture pic = loadTemplate(c.file);
    ASSERT_EQ(pic.px.size(), static_cast<std::size_t>(kSide * kSide));
    int whites = 0, mismatches = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const bool white = pic.at(x, y) == kWhite;
        whites += white;
        // Counts both kinds of error: white outside the opening and any other colour inside it.
        mismatches += white != c.opening(x, y);
      }
    EXPECT_EQ(whites, c.whiteCount);
    EXPECT_EQ(mismatches, 0) << "white pixels outside the opening or art inside it";
  }
}

TEST(TemplateArt, ButtonBevelIsTexturedSilver) {
  const Picture pic = loadTemplate("btn.bmp");
  ASSERT_EQ(pic.px.size(), static_cast<std::size_t>(kSide * kSide));
  std::set<int> greys;
  int lightTop = 0, darkBottom = 0;
  for (int i = 2; i < kSide - 2; ++i) {
    // Rows 1 and 2 from the top and from the bottom, taking the green channel as the grey level.
    for (int ring : {1, 2}) {
      greys.insert(pic.at(i, ring).g);
      greys.insert(pic.at(i, kSide - 1 - ring).g);
      lightTop += pic.at(i, ring).g;
      darkBottom += pic.at(i, kSide - 1 - ring).g;
    }
    if (i >= 3 && i <= kSide - 4) {
      // Row 3 is a dark line between the bevel and the opening, from column 3 to 60.
      EXPECT_EQ(pic.at(i, 3), (Px{20, 20, 20}));
    }
  }
  EXPECT_LE(*greys.begin(), 70);
  EXPECT_GE(*greys.rbegin(), 230);
  EXPECT_GT(greys.size(), 60U) << "the bevel looks flat";
  // The two top rows must sum to more than twice the two bottom rows.
  EXPECT_GT(lightTop, 2 * darkBottom) << "the bevel is not lit from above";
}

bool isGold(Px p) {
  // The pure gold (250,208,17) passes; the edge pixels only need the same order of channels and a
  // red-blue gap above 60.
  return p.r > p.g && p.g > p.b && p.r - p.b > 60;
}

bool inBadgeRect(int x, int y) {
  return x >= 31 && y >= 33;
}

TEST(TemplateArt, LevelFramesAreTheButtonFrameWithANumeralBadge) {
  const Picture btn = loadTemplate("btn.bmp");
  ASSERT_EQ(btn.px.size(), static_cast<std::size_t>(kSide * kSide));
  std::set<std::vector<int>> numerals;
  for (int level = 1; level <= 10; ++level) {
    // Levels 1 to 9 are zero-padded: level01.bmp to level09.bmp, then level10.bmp.
    const std::string file = (level < 10 ? "level0" : "level") + std::to_string(level) + ".bmp";
    SCOPED_TRACE(file);
    const Picture pic = loadTemplate(file);
    ASSERT_EQ(pic.px.size(), static_cast<std::size_t>(kSide * kSide));
    std::vector<int> goldAt;
    int minX = kSide, maxX = -1, minY = kSide, maxY = -1, pureGold = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (!inBadgeRect(x, y)) {
          // Outside the badge rectangle a level frame must equal btn.bmp exactly, pixel for pixel.
          ASSERT_EQ(pic.at(x, y), btn.at(x, y)) << "x=" << x << " y=" << y;
          continue;
        }
        if (!isGold(pic.at(x, y))) continue;
        // The gold positions, as y * 64 + x, form the numeral's shape, which is compared across
        // levels.
        goldAt.push_back(y * kSide + x);
        pureGold += pic.at(x, y) == (Px{250, 208, 17});
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    EXPECT_EQ(minY, 40);
    EXPECT_EQ(maxY, 56);
    // The bounding box's ends must sum to 95, so the numeral sits centred between columns 47 and
    // 48.
    EXPECT_EQ(minX + maxX, 47 + 48) << "numeral not centred on columns 47-48";
    EXPECT_GT(pureGold, 30);
    EXPECT_GT(static_cast<int>(goldAt.size()), pureGold) << "no darker gold edge pixels";
    EXPECT_TRUE(numerals.insert(goldAt).second) << "numeral repeats an earlier level's";
  }
}

int edgeProfile(int i) {
  static constexpr std::array<int, 9> kRamp{31, 68, 112, 157, 195, 221, 238, 248, 253};
  const int d = mirrored(i);
  // Zero for the 4 outermost pixels, a 9-step ramp for distances 4 to 12, then 255; for example i
  // = 6 gives kRamp[2] = 112.
  return d < 4 ? 0 : d < 13 ? kRamp[static_cast<std::size_t>(d - 4)] : 255;
}

TEST(TemplateArt, MasksFollowTheEdgeProfile) {
  const Picture pas = loadTemplate("pasbtn-mask.bmp");
  const Picture dis = loadTemplate("disbtn-mask.bmp");
  ASSERT_EQ(pas.px.size(), static_cast<std::size_t>(kSide * kSide));
  ASSERT_EQ(dis.px.size(), static_cast<std::size_t>(kSide * kSide));
  int wrong = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // The mask is the product of the two edge profiles scaled back to 0..255; at (31,31) it is
      // 255 * 255 / 255 = 255.
      const int v = static_cast<int>(std::lround(edgeProfile(x) * edgeProfile(y) / 255.0));
      // Halves with ties rounded up: 255 gives 128 and 31 gives 16, the first ramp value checked
      // below.
      const int half = static_cast<int>(std::floor(v / 2.0 + 0.5));
      wrong += pas.at(x, y) != (Px{v, v, v});
      wrong += dis.at(x, y) != (Px{half, half, half});
    }
  EXPECT_EQ(wrong, 0);
  const int ramp[] = {16, 34, 56, 79, 98, 111, 119, 124, 127};
  for (int i = 0; i < 9; ++i) {
    // Row 31 has a y profile of 255, so these are half of the x ramp; mirrored(59 - i) equals 4 +
    // i, so the right side runs the same way.
    EXPECT_EQ(dis.at(4 + i, 31).g, ramp[i]);
    EXPECT_EQ(dis.at(59 - i, 32).g, ramp[i]);
  }
  EXPECT_EQ(dis.at(31, 31).g, 128);
  EXPECT_EQ(pas.at(31, 31).g, 255);
}

TEST(TemplateArt, RegeneratedArtEqualsCommittedFiles) {
  const auto files = drawAllTemplates();
  ASSERT_EQ(files.size(), 16U);
  std::set<std::string> names;
  for (const auto& f : files) {
    SCOPED_TRACE(f.fileName);
    names.insert(f.fileName);
    // Encodes each freshly drawn picture and compares it with the committed file byte for byte.
    auto bmp = templateBmp(f.rgb);
    ASSERT_TRUE(bmp.ok());
    EXPECT_TRUE(*bmp == readCommitted(f.fileName)) << "regenerate with kelvaro-templates";
  }
  // The set's size checks that the 16 generated files have distinct names.
  EXPECT_EQ(names.size(), 16U);
  EXPECT_TRUE(names.count("level10.bmp") && names.count("disbtn-mask.bmp"));
}

}  // namespace
