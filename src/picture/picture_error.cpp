/*
 * Gives each PictureError a fixed short English reason; the words are string literals, so the
 * returned view stays valid for the whole run.
 */
#include "picture/picture_error.h"

namespace kelvaro::picture {

std::string_view englishWords(PictureError error) {
  // Every enumerator has its own case and there is no default, so a compiler's switch warnings can
  // point out a newly added enumerator that has no words.
  switch (error) {
    case PictureError::CannotOpen:
      return "cannot open the file";
    case PictureError::ReadFailed:
      return "cannot read the file";
    case PictureError::EmptyFile:
      return "the file is empty";
    case PictureError::UnknownFormat:
      return "not a BMP, JPEG, PNG, TGA, BLP or DDS picture";
    case PictureError::BadHeader:
      return "damaged header";
    case PictureError::Truncated:
      return "truncated data";
    case PictureError::Corrupt:
      return "corrupt picture data";
    case PictureError::TooLarge:
      // The number is written into the text, so it has to be changed by hand if bitmap::kMaxSide
      // changes.
      return "picture over 16384 pixels on a side";
    case PictureError::NeedsTooMuchMemory:
      return "picture needs too much memory to decode";
    case PictureError::Jpeg12Bit:
      return "12-bit JPEG is not supported";
    case PictureError::JpegProcess:
      return "lossless and hierarchical JPEG are not supported";
    case PictureError::BlpVersion:
      return "only BLP1 and BLP2 textures are supported";
    case PictureError::BlpSides:
      return "BLP texture sides must be 1 to 4096 pixels";
    case PictureError::TgaColourMapStart:
      return "TGA colour map not starting at entry 0 is not supported";
    case PictureError::EncodeFailed:
      return "cannot encode the picture";
    case PictureError::NoPicture:
      return "no picture";
    case PictureError::DdsFormat:
      return "DDS pixel format not supported (only DXT1, DXT3, DXT5 and 8-bit RGB or RGBA)";
    case PictureError::NotTexture:
      return "not a BLP or DDS texture";
    case PictureError::NoSuchLevel:
      return "the texture has no such mip level";
  }
  // Reached only for a value that names no enumerator, such as one cast from an integer: 0, for
  // instance, since the enum starts at 1.
  return "unknown error";
}

}  // namespace kelvaro::picture
