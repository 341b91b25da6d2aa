// The one error enum of the BLP converter and decoder, and its short English reasons.
#pragma once

namespace kelvaro::blp {

// Values start at 1 and never change: PicConv returns their negatives as error codes.
enum class BlpError {
  NotBmp = 1,        // no "BM" signature
  UnsupportedBmp,    // a BMP variant we do not read (bit depth, compression, header kind)
  BadBmpHeader,      // BMP header sizes or offsets contradict each other
  BadDimensions,     // width or height outside 1..kMaxDimension
  Truncated,         // the data ends before what the header promises
  JpegFailed,        // libjpeg refused the stream or found it corrupt
  UnsupportedJpeg,   // a JPEG the game cannot show (progressive, not 4 components, ...)
  JpegSizeMismatch,  // a level's JPEG frame is not that level's size
  NotBlp,            // no "BLP1" signature
  BadHeader,         // BLP header fields out of range or a missing level 0
  TooLarge,          // output would exceed what the file format or the C entry point can hold
  OutOfMemory,
  UnsupportedMode,  // PicConv mode other than 2
  BadArgument,      // null source or non-positive length
};

const char* toString(BlpError error);

}  // namespace kelvaro::blp
