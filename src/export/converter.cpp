// The converter the export calls: the same function as the converter
// library's PicConv, in process.
#include "blp/picconv.h"
#include "export/export_job.h"

namespace kelvaro::exporting {

Converter builtInConverter() {
  return [](std::int32_t mode, const std::uint8_t* source, std::int32_t length,
            std::uint8_t* destination, std::int32_t /*reserved*/, std::int32_t quality) {
    return blp::picConv(mode, source, length, destination, quality);
  };
}

}  // namespace kelvaro::exporting
