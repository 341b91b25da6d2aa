// The converter library's contract as a plain C++ function, for the program
// and for the C entry point PicConv (piclib.h), which only wraps it.
//
// mode 2: `source` holds `length` bytes of a whole BMP file; the result is the
// size N of the whole BLP1 file, and `destination`, when given, receives exactly
// N bytes. Equal inputs give equal bytes; the thread's last conversion is
// remembered, so the filling call after a sizing call copies it. Any other
// mode, a null source, length <= 0, an unreadable BMP or a lack of memory
// gives the negative of a BlpError value and writes nothing. Never throws.
#pragma once

#include <cstdint>

namespace kelvaro::blp {

std::int32_t picConv(std::int32_t mode, const std::uint8_t* source, std::int32_t length,
                     std::uint8_t* destination, std::int32_t quality) noexcept;

}  // namespace kelvaro::blp
