// What can go wrong in the icon pipeline. The shell says it in the user's words.
#pragma once

namespace kelvaro::icons {

enum class IconError {
  NotAPicture,           // the working picture is not a sound 24-bit picture
  NotIconPicture,        // a composed source is not a 64 by 64 picture without extra bytes
  BadGradientDirection,  // a gradient direction outside 1..8
  ArtMissing,            // template art absent or not a 64 by 64 picture (a build fault)
};

// A short English reason.
const char* toString(IconError error);

}  // namespace kelvaro::icons
