// The converter beside bare libjpeg-turbo on the same mip levels with the same settings
// (4 components, standard tables, baseline, same quality): conversion speed, file size, and
// decoding speed. Sizes are reported as counters.
#include <benchmark/benchmark.h>

#include "blp_test_support.h"
#include "export/blp/blp_layout.h"
#include "export/blp/bmp_reader.h"
#include "export/blp/decoder.h"
#include "export/blp/encoder.h"

namespace kelvaro::blp {
namespace {

constexpr int kQuality = 85;

Pixels photo(int side) {
  return testing::crop(testing::syntheticPhoto(512, 512, 42), 0, 0, side, side);
}

std::vector<Pixels> levels(const Pixels& full) {
  std::vector<Pixels> out;
  for (int k = 0; k < layout::mipCount(full.width, full.height); ++k) {
    out.push_back(
        reduceArea(full, layout::mipSide(full.width, k), layout::mipSide(full.height, k)));
  }
  return out;
}

std::size_t bareSizes(const std::vector<Pixels>& lv, bool optimize) {
  std::size_t total = 0;
  for (const Pixels& p : lv) total += testing::bareEncode(p, kQuality, optimize).size();
  return total;
}

// The whole conversion: BMP bytes in, BLP file out (read, mip chain, encode, assemble).
void BM_ConvertBmpToBlp(benchmark::State& state) {
  const Pixels p = photo(static_cast<int>(state.range(0)));
  const std::vector<std::uint8_t> bmp = testing::makeBmp(p, 24, false);
  std::size_t size = 0;
  for (auto _ : state) {
    auto blp = convertBmpToBlp(bmp, kQuality);
    size = blp->size();
    benchmark::DoNotOptimize(blp);
  }
  const std::vector<Pixels> lv = levels(p);
  state.counters["blp_bytes"] = static_cast<double>(size);
  state.counters["bare_bytes"] = static_cast<double>(bareSizes(lv, false));
  state.counters["bare_optimized_bytes"] = static_cast<double>(bareSizes(lv, true));
  state.counters["size_ratio"] = static_cast<double>(size) / bareSizes(lv, false);
}
BENCHMARK(BM_ConvertBmpToBlp)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// Bare libjpeg-turbo on the already reduced levels: the floor for the conversion above.
void BM_BareEncodeLevels(benchmark::State& state) {
  const std::vector<Pixels> lv = levels(photo(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    for (const Pixels& p : lv) benchmark::DoNotOptimize(testing::bareEncode(p, kQuality));
  }
}
BENCHMARK(BM_BareEncodeLevels)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// The mip chain alone, to see what the conversion spends beyond the encodes.
void BM_BuildMipChain(benchmark::State& state) {
  const Pixels p = photo(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(buildMipChain(p, layout::mipCount(p.width, p.height)));
}
BENCHMARK(BM_BuildMipChain)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// Reading the 24-bit BMP alone (the first step of the conversion).
void BM_ReadBmp(benchmark::State& state) {
  const std::vector<std::uint8_t> bmp =
      testing::makeBmp(photo(static_cast<int>(state.range(0))), 24, false);
  for (auto _ : state) benchmark::DoNotOptimize(readBmp(bmp));
}
BENCHMARK(BM_ReadBmp)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_DecodeBlp(benchmark::State& state) {
  const std::vector<std::uint8_t> blp =
      *encodeBlp(photo(static_cast<int>(state.range(0))), kQuality);
  for (auto _ : state) benchmark::DoNotOptimize(decodeBlp(blp));
}
BENCHMARK(BM_DecodeBlp)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// libjpeg-turbo decoding the same level streams (shared header + chunk, already joined).
void BM_BareDecodeLevels(benchmark::State& state) {
  const std::vector<std::uint8_t> blp =
      *encodeBlp(photo(static_cast<int>(state.range(0))), kQuality);
  const std::span<const std::uint8_t> f(blp);
  const std::size_t header = layout::readU32(f, layout::kJpegHeaderSize);
  std::vector<std::vector<std::uint8_t>> streams;
  for (int k = 0; k < layout::kMaxMips && layout::readU32(f, layout::kMipSizes + 4 * k); ++k) {
    const std::size_t at = layout::readU32(f, layout::kMipOffsets + 4 * k);
    std::vector<std::uint8_t> s(blp.begin() + 160, blp.begin() + 160 + header);
    s.insert(s.end(), blp.begin() + at,
             blp.begin() + at + layout::readU32(f, layout::kMipSizes + 4 * k));
    streams.push_back(std::move(s));
  }
  int w = 0;
  int h = 0;
  for (auto _ : state) {
    for (const auto& s : streams) benchmark::DoNotOptimize(testing::bareDecode(s, &w, &h));
  }
}
BENCHMARK(BM_BareDecodeLevels)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvaro::blp
