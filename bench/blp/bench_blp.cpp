// The converter beside bare libjpeg-turbo on the same mip levels with the same settings
// (4 components, standard tables, baseline, same quality): conversion speed, file size, and
// decoding speed. Sizes are reported as counters.
#include <benchmark/benchmark.h>

#include "blp/blp_layout.h"
#include "blp/bmp_reader.h"
#include "blp/budget.h"
#include "blp/decoder.h"
#include "blp/encoder.h"
#include "blp/examine.h"
#include "blp_test_support.h"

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
  const std::size_t header = littleEndian32(f, layout::kJpegHeaderSize);
  std::vector<std::vector<std::uint8_t>> streams;
  for (int k = 0; k < layout::kMaxMips && littleEndian32(f, layout::kMipSizes + 4 * k); ++k) {
    const std::size_t at = littleEndian32(f, layout::kMipOffsets + 4 * k);
    std::vector<std::uint8_t> s(blp.begin() + 160, blp.begin() + 160 + header);
    s.insert(s.end(), blp.begin() + at,
             blp.begin() + at + littleEndian32(f, layout::kMipSizes + 4 * k));
    streams.push_back(std::move(s));
  }
  int w = 0;
  int h = 0;
  for (auto _ : state) {
    for (const auto& s : streams) benchmark::DoNotOptimize(testing::bareDecode(s, &w, &h));
  }
}
BENCHMARK(BM_BareDecodeLevels)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

// What `kelvaro-cli info` does per BLP file, over 1,000 different 64x64 icons of our encoder:
// header and bounds checks, every level decoded, the quality estimated.
void BM_Examine1000Icons(benchmark::State& state) {
  static const std::vector<std::vector<std::uint8_t>> icons = [] {
    const Pixels big = testing::syntheticPhoto(512, 512, 7);
    std::vector<std::vector<std::uint8_t>> files;
    for (int i = 0; i < 1000; ++i) {
      const Pixels icon = testing::crop(big, (i * 37) % 448, (i * 91) % 448, 64, 64);
      files.push_back(*encodeBlp(icon, 60 + i % 40));
    }
    return files;
  }();
  for (auto _ : state) {
    for (const auto& file : icons) {
      auto info = examineBlp(file);
      if (!info || !info->gameReady()) state.SkipWithError("an icon was not game-ready");
      benchmark::DoNotOptimize(info);
    }
  }
  state.counters["files/s"] =
      benchmark::Counter(double(icons.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Examine1000Icons)->Unit(benchmark::kMillisecond);

// One picture fitted to a budget two thirds of its size at quality 85: the search's encodes.
void BM_FitToBudget(benchmark::State& state) {
  const Pixels p = photo(static_cast<int>(state.range(0)));
  const std::size_t budget = encodeBlp(p, kQuality)->size() * 2 / 3;
  int encodes = 0;
  int quality = 0;
  for (auto _ : state) {
    auto fit = fitToBudget([&p](int q) { return encodeBlp(p, q); }, kQuality, budget);
    encodes = fit->encodes;
    quality = fit->quality.value_or(-1);
  }
  state.counters["encodes"] = encodes;
  state.counters["quality"] = quality;
}
BENCHMARK(BM_FitToBudget)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvaro::blp
