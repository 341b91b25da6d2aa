#include "blp/piclib.h"

#include "blp/picconv.h"

extern "C" PICLIB_API int32_t PICLIB_CALL PicConv(int32_t mode, const uint8_t* source,
                                                  int32_t length, uint8_t* destination,
                                                  int32_t reserved, int32_t quality) {
  (void)reserved;  // the caller always passes 0; it has no meaning here
  return kelvaro::blp::picConv(mode, source, length, destination, quality);
}
