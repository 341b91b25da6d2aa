// examineBlp on arbitrary bytes: it must describe any file starting "BLP0".."BLP2" without
// touching memory outside the input, list levels of the sizes the header implies, and call
// a file game-ready only when our decoder reads it whole.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "blp/examine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvaro::blp;
  const std::span<const std::uint8_t> file(data, size);
  auto info = examineBlp(file);
  if (!info) return 0;
  for (std::size_t k = 0; k < info->levels.size(); ++k) {
    const int level = static_cast<int>(k);
    if (info->levels[k].width != layout::mipSide(static_cast<int>(info->width), level) ||
        info->levels[k].height != layout::mipSide(static_cast<int>(info->height), level)) {
      std::abort();
    }
  }
  if (info->gameReady() && !decodeBlp(file)) std::abort();
  return 0;
}
