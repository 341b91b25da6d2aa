/*
 * Gives a short English reason for each BlpError value.
 */
#include "blp/blp_error.h"

namespace kelvaro::blp {

// Each enumerator maps to a fixed string literal that the caller does not own or free. Any value
// outside the enum, such as an integer cast to BlpError, falls through the switch to "unknown
// error".
const char* toString(BlpError error) {
  switch (error) {
    case BlpError::NotBmp:
      return "not a BMP file";
    case BlpError::UnsupportedBmp:
      return "unsupported BMP variant (only 24/32-bit uncompressed)";
    case BlpError::BadBmpHeader:
      return "inconsistent BMP header";
    case BlpError::BadDimensions:
      return "width or height outside 1..kMaxDimension";
    case BlpError::Truncated:
      return "truncated data";
    case BlpError::JpegFailed:
      return "JPEG data is corrupt";
    case BlpError::UnsupportedJpeg:
      return "unsupported JPEG variant";
    case BlpError::JpegSizeMismatch:
      return "JPEG frame size differs from the mip level size";
    case BlpError::NotBlp:
      return "not a BLP1 file";
    case BlpError::BadHeader:
      return "invalid BLP header";
    case BlpError::TooLarge:
      return "output too large";
    case BlpError::OutOfMemory:
      return "out of memory";
    case BlpError::UnsupportedMode:
      return "unsupported conversion mode";
    case BlpError::BadArgument:
      return "missing or empty source";
  }
  return "unknown error";
}

}  // namespace kelvaro::blp
