/*
 * Describes BLP and DDS textures and decodes one of their mip levels, with withTexture rejecting
 * empty and non-texture files before branching on whether the head is DDS. BLP work goes to
 * describeBlpTexture and readBlpLevel. DDS work is done here: the header is read again from offset
 * 0, the level count is limited to levels lying inside the file, and a level is decoded one unit
 * at a time through a dds::RowDecoder into a BGRA picture. The DDS level read runs inside
 * withMemoryGuard, so a failed allocation becomes NeedsTooMuchMemory.
 */
#include "picture/texture.h"

#include <vector>

#include "picture/dds.h"
#include "picture/reader_support.h"

namespace kelvaro::picture {
namespace {

// Rule: DXT1 carries 1 bit of alpha, DXT3 4, DXT5 and plain pixels with alpha 8.
int ddsAlphaBits(const dds::Header& header) {
  // A header without alpha is 0 whether or not it is block-compressed; only then do blocks and the
  // DXT kind matter.
  if (!header.hasAlpha) return 0;
  if (!header.blocks) return 8;
  // Dxt1 gives 1, Dxt3 gives 4, and any other block format (DXT5) gives 8.
  return header.dxt == blp::DxtFormat::Dxt1 ? 1 : header.dxt == blp::DxtFormat::Dxt3 ? 4 : 8;
}

Result<dds::Header, PictureError> ddsHeader(ByteSource& source) {
  // Seeks to 0 itself, so it works wherever the source's position was left; the file size goes to
  // readHeader for its checks.
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  const auto head = source.readUpTo(dds::kHeadBytes);
  if (source.failed()) return fail(PictureError::ReadFailed);
  return dds::readHeader(head, source.size());
}

Result<TextureDescription, PictureError> describeDdsTexture(ByteSource& source) {
  const auto header = ddsHeader(source);
  if (!header) return fail(header.error());
  return TextureDescription{
      "DDS",         header->encoding, ddsAlphaBits(*header),
      header->width, header->height,   dds::levelsInside(*header, source.size())};
}

Result<bitmap::Pixels, PictureError> readDdsLevelChecked(ByteSource& source, int level) {
  const auto header = ddsHeader(source);
  if (!header) return fail(header.error());
  // Bounded by levelsInside, so a level whose bytes would run past the end of the file is
  // NoSuchLevel rather than Truncated.
  if (level < 0 || level >= dds::levelsInside(*header, source.size())) {
    return fail(PictureError::NoSuchLevel);
  }
  const dds::RowDecoder decoder(*header, level);
  // The whole level is allocated before any unit is read; a failure later returns and frees it.
  bitmap::Pixels picture{
      decoder.width(), decoder.height(),
      std::vector<std::uint8_t>(bitmap::bgraBytes(decoder.width(), decoder.height()))};
  std::vector<std::uint8_t> unit(decoder.unitBytes());
  if (!source.seek(dds::levelOffset(*header, level))) return fail(PictureError::Truncated);
  // Each pass reads one unit and fills rowsPerUnit rows from row y: with 4 rows a unit and a
  // height of 10, y takes 0, 4 and 8.
  for (int y = 0; y < decoder.height(); y += decoder.rowsPerUnit()) {
    // A unit cut short ends the decode with the error the source gives for its short read.
    if (!source.readExact(unit)) return fail(source.shortReadError());
    decoder.decode(unit, y, std::span(picture.bgra).subspan(bitmap::bgraBytes(decoder.width(), y)));
  }
  return picture;
}

template <class Work>
auto withTexture(ByteSource& source, Work&& work) -> decltype(work(true)) {
  // The position is left after the head here; the DDS paths seek back to 0 through ddsHeader.
  if (source.size() == 0) return fail(PictureError::EmptyFile);
  const auto head = source.readUpTo(kProbeBytes);
  if (source.failed()) return fail(PictureError::ReadFailed);
  if (!isTexture(head)) return fail(PictureError::NotTexture);
  // isTexture has already passed, so false from dds::probe means the head is BLP.
  return work(dds::probe(head));
}

Result<TextureDescription, PictureError> describeIn(ByteSource& source) {
  return withTexture(source, [&](bool isDds) {
    return isDds ? describeDdsTexture(source) : describeBlpTexture(source);
  });
}

Result<bitmap::Pixels, PictureError> readLevelIn(ByteSource& source, int level) {
  return withTexture(source, [&](bool isDds) {
    // The BLP level read is not wrapped in withMemoryGuard here, only the DDS one.
    if (!isDds) return readBlpLevel(source, level);
    return withMemoryGuard([&] { return readDdsLevelChecked(source, level); });
  });
}

}  // namespace

bool isTexture(std::span<const std::uint8_t> head) {
  return kBlpReader.probe(head) || kDdsReader.probe(head);
}

Result<TextureDescription, PictureError> describeTexture(const std::filesystem::path& path) {
  auto source = ByteSource::open(path);
  if (!source) return fail(source.error());
  return describeIn(*source);
}

Result<TextureDescription, PictureError> describeTexture(std::span<const std::uint8_t> bytes) {
  ByteSource source(bytes);
  return describeIn(source);
}

Result<bitmap::Pixels, PictureError> readTextureLevel(const std::filesystem::path& path,
                                                      int level) {
  auto source = ByteSource::open(path);
  if (!source) return fail(source.error());
  return readLevelIn(*source, level);
}

Result<bitmap::Pixels, PictureError> readTextureLevel(std::span<const std::uint8_t> bytes,
                                                      int level) {
  ByteSource source(bytes);
  return readLevelIn(source, level);
}

}  // namespace kelvaro::picture
