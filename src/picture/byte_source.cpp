/*
 * Reads bytes from either an opened file or a borrowed memory span through one position counter.
 * open() measures the file once and keeps its size, and every later seek and read is clamped to
 * that size. readExact and readUpTo both go through readSome, so a short file read sets failed_ in
 * one place for all of them.
 */
#include "picture/byte_source.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace kelvaro::picture {

Result<ByteSource, PictureError> ByteSource::open(const std::filesystem::path& path) {
  std::error_code error;
  // A folder opens on some systems and a pipe would block: regular files only.
  if (!std::filesystem::is_regular_file(path, error)) return fail(PictureError::CannotOpen);
  ByteSource source;
  source.file_ = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!source.file_->is_open()) return fail(PictureError::CannotOpen);
  // Seeking to the end and back measures the file once, so reads know how many bytes to expect.
  // The stream is left at offset 0.
  source.file_->seekg(0, std::ios::end);
  const std::streamoff end = source.file_->tellg();
  source.file_->seekg(0, std::ios::beg);
  if (end < 0 || !*source.file_) return fail(PictureError::ReadFailed);
  source.size_ = static_cast<std::uint64_t>(end);
  return source;
}

ByteSource::ByteSource(std::span<const std::uint8_t> bytes) : memory_(bytes), size_(bytes.size()) {}

bool ByteSource::seek(std::uint64_t position) {
  if (position > size_) return false;
  if (file_) {
    // clear() drops an earlier eof or fail state; without it, seekg would fail after a read had
    // reached the end.
    file_->clear();
    file_->seekg(static_cast<std::streamoff>(position), std::ios::beg);
    if (!*file_) {
      failed_ = true;
      return false;
    }
  }
  position_ = position;
  return true;
}

std::size_t ByteSource::readSome(std::span<std::uint8_t> out) {
  const auto count = static_cast<std::size_t>(
      std::min<std::uint64_t>(out.size(), size_ - std::min(position_, size_)));
  if (count == 0) return 0;
  if (!file_) {
    std::memcpy(out.data(), memory_.data() + position_, count);
    position_ += count;
    return count;
  }
  file_->read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
  const auto got = static_cast<std::size_t>(std::max<std::streamsize>(file_->gcount(), 0));
  position_ += got;
  // The size was known when the file was opened: a short read is the
  // system's failure (or the file shrank), not the data's end.
  if (got < count) failed_ = true;
  return got;
}

bool ByteSource::readExact(std::span<std::uint8_t> out) {
  return readSome(out) == out.size();
}

std::vector<std::uint8_t> ByteSource::readUpTo(std::size_t count) {
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - std::min(position_, size_))));
  bytes.resize(readSome(bytes));
  return bytes;
}

}  // namespace kelvaro::picture
