// decodeBlp on arbitrary bytes: it must return a value or an error, never touch memory
// outside the input, and give levels of the sizes the header implies.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "blp/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvaro::blp;
  auto decoded = decodeBlp(std::span<const std::uint8_t>(data, size));
  if (!decoded) return 0;
  for (std::size_t k = 0; k < decoded->mips.size(); ++k) {
    const Mip& m = decoded->mips[k];
    const int level = static_cast<int>(k);
    if (m.width != layout::mipSide(decoded->width, level) ||
        m.height != layout::mipSide(decoded->height, level) ||
        m.bgra.size() != bgraBytes(m.width, m.height)) {
      std::abort();
    }
  }
  return 0;
}
