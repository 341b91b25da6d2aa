/*
 * Picks a reader for a file or a byte span by trying each reader's probe on the first kProbeBytes
 * bytes, then hands the source, rewound to offset 0, to that reader's describe or decode.
 * withReader holds the shared steps (empty check, head read, probe, rewind), and each public call
 * only opens or wraps a ByteSource and passes a lambda naming the reader call to make.
 */
#include <array>

#include "picture/reader_support.h"

namespace kelvaro::picture {
namespace {

// Signatures first; TGA, which has none, only when every signature failed.
const std::array kReaders{kBmpReader, kJpegReader, kPngReader, kBlpReader, kDdsReader, kTgaReader};

// The return type is whatever the lambda returns for a reader (kPngReader is only a sample
// argument), so each fail(...) below converts to that Result type.
template <class Work>
auto withReader(ByteSource& source, Work&& work) -> decltype(work(kPngReader)) {
  // Checked before reading so that an empty file is EmptyFile and not UnknownFormat.
  if (source.size() == 0) return fail(PictureError::EmptyFile);
  const auto head = source.readUpTo(kProbeBytes);
  if (source.failed()) return fail(PictureError::ReadFailed);
  const Reader* reader = findReader(head);
  if (reader == nullptr) return fail(PictureError::UnknownFormat);
  // readUpTo moved the position past the head, and the readers expect to read from the start.
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  return work(*reader);
}

}  // namespace

std::span<const Reader> readers() {
  return kReaders;
}

const Reader* findReader(std::span<const std::uint8_t> head) {
  for (const Reader& reader : kReaders) {
    // The first reader whose probe accepts wins, so the order of kReaders decides between formats
    // whose probes both match.
    if (reader.probe(head)) return &reader;
  }
  return nullptr;
}

Result<Description, PictureError> describeFile(const std::filesystem::path& path) {
  auto source = ByteSource::open(path);
  if (!source) return fail(source.error());
  return withReader(*source, [&](const Reader& reader) { return reader.describe(*source); });
}

Result<bitmap::Pixels, PictureError> readPicture(const std::filesystem::path& path,
                                                 const DecodeRequest& request) {
  auto source = ByteSource::open(path);
  if (!source) return fail(source.error());
  return withReader(*source, [&](const Reader& reader) { return reader.decode(*source, request); });
}

Result<bitmap::Pixels, PictureError> readPicture(std::span<const std::uint8_t> bytes,
                                                 const DecodeRequest& request) {
  ByteSource source(bytes);
  return withReader(source, [&](const Reader& reader) { return reader.decode(source, request); });
}

bool isPicture(const std::filesystem::path& path) {
  auto source = ByteSource::open(path);
  // An open that fails gives false, as does a head that no probe accepts.
  return source && findReader(source->readUpTo(kProbeBytes)) != nullptr;
}

}  // namespace kelvaro::picture
