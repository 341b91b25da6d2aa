// The one error enum of the picture library and its developers' short English
// reasons. A user reads the words of system/error_texts instead, in the
// language they speak.
#pragma once

#include <string_view>

namespace kelvaro::picture {

enum class PictureError {
  CannotOpen = 1,      // missing, not a regular file, or no permission
  ReadFailed,          // the system failed a read of an open file
  EmptyFile,           // zero bytes
  UnknownFormat,       // no reader accepts the first bytes
  BadHeader,           // header fields out of range or contradicting each other
  Truncated,           // the data ends before what the header promises
  Corrupt,             // the compressed data is damaged
  TooLarge,            // a side over bitmap::kMaxSide, from the header
  NeedsTooMuchMemory,  // the decoder's memory would pass its bound
  Jpeg12Bit,           // 12-bit JPEG samples
  JpegProcess,         // lossless or hierarchical JPEG
  BlpVersion,          // BLP0: only BLP1 and BLP2 are read
  BlpSides,            // a BLP side outside 1..blp::kMaxDimension
  TgaColourMapStart,   // a TGA colour map whose first entry index is not 0
  EncodeFailed,        // the PNG writer failed
  NoPicture,           // nothing to read: a pasted picture that is empty
  DdsFormat,           // a DDS pixel format not read (BC4-BC7, 16-bit, float, ...)
  NotTexture,          // a texture call on a file that is neither BLP nor DDS
  NoSuchLevel,         // a mip level the texture does not hold
};

// A short English reason, e.g. "truncated data", for the library's tests, fuzz
// replays and helper programs.
std::string_view englishWords(PictureError error);

}  // namespace kelvaro::picture
