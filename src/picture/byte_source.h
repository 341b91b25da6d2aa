// A file or a buffer in memory, read as a stream with checked reads: the
// readers never hold a large file whole. A file is opened through
// std::filesystem::path, so names that are not UTF-8 (Linux) and wide names
// (Windows, where libstdc++ opens through _wfopen) both work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <vector>

#include "common/result.h"
#include "picture/picture_error.h"

namespace kelvaro::picture {

class ByteSource {
 public:
  // CannotOpen for a missing file, a folder or any other non-regular file, or
  // one the system will not open; ReadFailed when its size cannot be read.
  static Result<ByteSource, PictureError> open(const std::filesystem::path& path);
  // Reads `bytes`, which must outlive the source.
  explicit ByteSource(std::span<const std::uint8_t> bytes);

  std::uint64_t size() const { return size_; }
  std::uint64_t position() const { return position_; }
  bool atEnd() const { return position_ >= size_; }
  // False (and no move) for a position past the end.
  bool seek(std::uint64_t position);
  // Up to out.size() bytes; returns how many were read, 0 at the end or after
  // a failed read (failed() tells which).
  std::size_t readSome(std::span<std::uint8_t> out);
  // Exactly out.size() bytes, or false.
  bool readExact(std::span<std::uint8_t> out);
  // Up to `count` bytes from the current position.
  std::vector<std::uint8_t> readUpTo(std::size_t count);
  // Whether a read failed for a reason other than the end of the data.
  bool failed() const { return failed_; }
  // The error to report for a read that came up short.
  PictureError shortReadError() const {
    return failed_ ? PictureError::ReadFailed : PictureError::Truncated;
  }

 private:
  ByteSource() = default;

  std::unique_ptr<std::ifstream> file_;  // null for memory
  std::span<const std::uint8_t> memory_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  bool failed_ = false;
};

}  // namespace kelvaro::picture
