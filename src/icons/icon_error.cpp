/*
 * Gives each IconError the short English reason that the shell shows.
 */
#include "icons/icon_error.h"

namespace kelvaro::icons {

const char* toString(IconError error) {
  switch (error) {
    case IconError::NotAPicture:
      return "not a 24-bit picture";
    case IconError::NotIconPicture:
      return "not a 64 by 64 picture";
    case IconError::BadGradientDirection:
      return "gradient direction not between 1 and 8";
    case IconError::ArtMissing:
      return "template art missing from the program";
  }
  // Reached only for a value outside the enum's four names, since every named case returns.
  return "unknown icon error";
}

}  // namespace kelvaro::icons
