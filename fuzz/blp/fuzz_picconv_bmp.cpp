// PicConv's sizing and filling calls on arbitrary BMP bytes: both must agree, the filling
// call must stay inside N bytes (guards around the buffer), and failures write nothing.
// The last input byte picks the quality.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "blp/piclib.h"

namespace {
constexpr std::size_t kGuard = 32;
constexpr std::uint8_t kGuardByte = 0x5A;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  const int quality = size ? data[size - 1] % 101 : 85;
  const auto length = static_cast<std::int32_t>(size);
  const std::int32_t n = PicConv(2, size ? data : nullptr, length, nullptr, 0, quality);
  std::vector<std::uint8_t> buffer(kGuard * 2 + (n > 0 ? static_cast<std::size_t>(n) : 0),
                                   kGuardByte);
  const std::int32_t filled =
      PicConv(2, size ? data : nullptr, length, buffer.data() + kGuard, 0, quality);
  if (filled != n) std::abort();
  if (n <= 0) {
    for (std::uint8_t b : buffer) {
      if (b != kGuardByte) std::abort();
    }
    return 0;
  }
  for (std::size_t i = 0; i < kGuard; ++i) {
    if (buffer[i] != kGuardByte || buffer[buffer.size() - 1 - i] != kGuardByte) std::abort();
  }
  return 0;
}
