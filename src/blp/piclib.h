// The converter library's C entry point, replaceable by any library with the same contract.
//
// PicConv(mode, source, length, destination, reserved, quality)
//   mode 2: `source` holds `length` bytes of a whole BMP file (24 or 32 bits, sides 1..kMaxDimension of pixels.h);
//   the output is a whole BLP1 file (JPEG content, full mip chain). `quality` is clamped to
//   0..100. `reserved` is ignored.
//   Sizing call (destination null): returns the output size N and writes nothing.
//   Filling call: writes exactly N bytes to `destination`, which the caller allocates and
//   frees, and returns N. Equal inputs give equal bytes, so a buffer of the size that the
//   sizing call returned is never overrun. The last result is remembered per thread, so the
//   filling call copies it instead of encoding again.
//   Failure (other mode, null source, length <= 0, unreadable BMP, out of memory): returns
//   the negative of a kelvaro::blp::BlpError value and writes nothing. Never throws.
#pragma once

#include <stdint.h>  // NOLINT(modernize-deprecated-headers): also a C header

#if defined(_WIN32)
#define PICLIB_CALL __stdcall
#if defined(PICLIB_BUILDING)
#define PICLIB_API __declspec(dllexport)
#else
#define PICLIB_API __declspec(dllimport)
#endif
#else
#define PICLIB_CALL
#define PICLIB_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

PICLIB_API int32_t PICLIB_CALL PicConv(int32_t mode, const uint8_t* source, int32_t length,
                                       uint8_t* destination, int32_t reserved, int32_t quality);

#ifdef __cplusplus
}
#endif
