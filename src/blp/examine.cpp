#include "blp/examine.h"

#include <algorithm>

#include "blp/blp2.h"
#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "blp/pixels.h"
#include "blp/quality_estimate.h"

namespace kelvaro::blp {
namespace {

// Rule: a chunk lies inside the file when offset + size does not pass its end.
bool insideFile(std::size_t fileSize, std::uint32_t offset, std::uint32_t size) {
  return offset <= fileSize && size <= fileSize - offset;
}

bool hasFault(const BlpInfo& info, BlpFault code) {
  return std::any_of(info.faults.begin(), info.faults.end(),
                     [code](const Fault& f) { return f.code == code; });
}

// Rule: the level table's entry k describes level k, whose sides halve from the full size.
LevelInfo levelAt(std::span<const std::uint8_t> file, std::size_t offsets, std::size_t sizes,
                  const BlpInfo& info, int k) {
  return LevelInfo{layout::mipSide(static_cast<int>(info.width), k),
                   layout::mipSide(static_cast<int>(info.height), k),
                   littleEndian32(file, offsets + 4 * static_cast<std::size_t>(k)),
                   littleEndian32(file, sizes + 4 * static_cast<std::size_t>(k))};
}

// Rule: BLP2 lists its levels until the first of size 0; each inside the file must decode.
void examineBlp2(std::span<const std::uint8_t> file, BlpInfo& info) {
  if (file.size() < blp2::kHeaderSize) {
    info.faults.push_back({BlpFault::ShortHeader});
    return;
  }
  const std::uint32_t type = littleEndian32(file, blp2::kType);
  const std::uint8_t encoding = file[blp2::kEncoding];
  if (type == 0) {
    info.content = BlpContent::Jpeg;
  } else if (type == 1) {
    info.content = encoding == 1   ? BlpContent::Paletted
                   : encoding == 2 ? BlpContent::Dxt
                   : encoding == 3 ? BlpContent::Raw
                                   : BlpContent::Unknown;
  }
  info.alphaBits = file[blp2::kAlphaDepth];
  if (const auto header = blp2::checkHeader(file)) info.encoding = header->encoding;
  info.hasMipmaps = file[blp2::kHasMipmaps] != 0;
  info.width = littleEndian32(file, blp2::kWidth);
  info.height = littleEndian32(file, blp2::kHeight);
  if (!validDimensions(info.width, info.height)) {
    info.faults.push_back({BlpFault::BadDimensions});
    return;
  }
  for (int k = 0; k < layout::kMaxMips; ++k) {
    const LevelInfo level = levelAt(file, blp2::kMipOffsets, blp2::kMipSizes, info, k);
    if (level.size == 0) break;
    info.levels.push_back(level);
    if (!insideFile(file.size(), level.offset, level.size)) {
      info.faults.push_back({BlpFault::LevelOutside, k});
    } else if (auto mip = decodeBlpLevel(file, k); !mip) {
      info.faults.push_back({BlpFault::LevelUndecodable, k, 0, mip.error()});
    }
  }
}

// Rule: JPEG content allows 0 or 8 alpha bits, paletted content 0, 1, 4 or 8.
bool alphaBitsAllowed(BlpContent content, std::uint32_t bits) {
  if (content == BlpContent::Paletted) return bits == 0 || bits == 1 || bits == 4 || bits == 8;
  return bits == 0 || bits == 8;
}

// Reads the fixed header shared by BLP0 and BLP1; false when the file is too short for it or
// its sides leave no chain to describe.
bool readFixedHeader(std::span<const std::uint8_t> file, BlpInfo& info) {
  if (file.size() < layout::kHeaderSize) {
    info.faults.push_back({BlpFault::ShortHeader});
    return false;
  }
  // The game reads every content value but 1 as JPEG.
  info.content = littleEndian32(file, layout::kContent) == layout::kContentPaletted
                     ? BlpContent::Paletted
                     : BlpContent::Jpeg;
  info.alphaBits = littleEndian32(file, layout::kAlphaBits);
  info.width = littleEndian32(file, layout::kWidth);
  info.height = littleEndian32(file, layout::kHeight);
  info.hasMipmaps = littleEndian32(file, layout::kHasMipmaps) != 0;
  if (!alphaBitsAllowed(info.content, info.alphaBits))
    info.faults.push_back({BlpFault::BadAlphaBits, -1, info.alphaBits});
  if (!validDimensions(info.width, info.height)) {
    info.faults.push_back({BlpFault::BadDimensions});
    return false;
  }
  return true;
}

// Rule: JPEG content keeps a u32 size at 156 and that many shared bytes after it, at most
// 624 of them and all inside the file.
void checkSharedHeader(std::span<const std::uint8_t> file, BlpInfo& info) {
  if (file.size() < layout::kJpegHeader) {
    info.faults.push_back({BlpFault::ShortHeader});
    return;
  }
  const std::uint32_t size = littleEndian32(file, layout::kJpegHeaderSize);
  info.sharedHeaderSize = size;
  if (size > layout::kMaxSharedHeader)
    info.faults.push_back({BlpFault::SharedHeaderTooLong, -1, size});
  if (size > file.size() - layout::kJpegHeader)
    info.faults.push_back({BlpFault::SharedHeaderOutside});
}

// Rule: the game builds no missing levels, so every level of the claimed chain must be
// present and inside the file.
void checkChain(std::span<const std::uint8_t> file, BlpInfo& info) {
  const int count = info.hasMipmaps ? layout::mipCount(static_cast<int>(info.width),
                                                       static_cast<int>(info.height))
                                    : 1;
  for (int k = 0; k < count; ++k) {
    const LevelInfo level = levelAt(file, layout::kMipOffsets, layout::kMipSizes, info, k);
    if (level.size == 0) {
      info.faults.push_back({BlpFault::LevelMissing, k});
    } else if (!insideFile(file.size(), level.offset, level.size)) {
      info.faults.push_back({BlpFault::LevelOutside, k});
    }
    info.levels.push_back(level);
  }
}

// Level 0's complete JPEG stream: the shared header followed by its chunk.
std::vector<std::uint8_t> levelZeroStream(std::span<const std::uint8_t> file, const BlpInfo& info) {
  const auto shared = file.subspan(layout::kJpegHeader, *info.sharedHeaderSize);
  const auto chunk = file.subspan(info.levels[0].offset, info.levels[0].size);
  std::vector<std::uint8_t> stream(shared.begin(), shared.end());
  stream.insert(stream.end(), chunk.begin(), chunk.end());
  return stream;
}

void examineBlp1(std::span<const std::uint8_t> file, BlpInfo& info) {
  if (!readFixedHeader(file, info)) return;
  if (info.content == BlpContent::Jpeg) {
    checkSharedHeader(file, info);
  } else if (file.size() < layout::kPalette + layout::kPaletteBytes) {
    info.faults.push_back({BlpFault::ShortHeader});
  }
  if (hasFault(info, BlpFault::ShortHeader)) return;
  checkChain(file, info);
  // A header our decoder refuses would fail every level alike: it is named once above. The
  // decoder reads a garbled alpha-bits field by its low byte; the fault stands all the same.
  const bool decodable = (alphaBitsAllowed(info.content, info.alphaBits) ||
                          alphaBitsAllowed(info.content, info.alphaBits & 0xFF)) &&
                         !hasFault(info, BlpFault::SharedHeaderOutside);
  for (std::size_t k = 0; decodable && k < info.levels.size(); ++k) {
    const LevelInfo& level = info.levels[k];
    if (level.size == 0 || !insideFile(file.size(), level.offset, level.size)) continue;
    auto mip = decodeBlpLevel(file, static_cast<int>(k));
    if (!mip) info.faults.push_back({BlpFault::LevelUndecodable, int(k), 0, mip.error()});
  }
  const bool levelZeroReadable =
      !info.levels.empty() && info.levels[0].size != 0 &&
      insideFile(file.size(), info.levels[0].offset, info.levels[0].size);
  if (info.content == BlpContent::Jpeg && !hasFault(info, BlpFault::SharedHeaderOutside) &&
      levelZeroReadable) {
    const auto table = firstComponentTable(levelZeroStream(file, info));
    if (table) {
      info.quality = closestIjgQuality(*table);
      info.qualityExact = ijgLuminanceTable(*info.quality) == *table;
    }
  }
}

}  // namespace

Result<BlpInfo, BlpError> examineBlp(std::span<const std::uint8_t> file) {
  if (file.size() < 4 || !std::equal(file.begin(), file.begin() + 3, "BLP") || file[3] < '0' ||
      file[3] > '2') {
    return fail(BlpError::NotBlp);
  }
  BlpInfo info;
  info.version = file[3] - '0';
  info.fileSize = file.size();
  if (info.version != 1)
    info.faults.push_back({BlpFault::OtherVersion, -1, std::uint32_t(info.version)});
  if (info.version == 2) {
    examineBlp2(file, info);
  } else if (info.version == 1) {
    examineBlp1(file, info);
  } else {
    // BLP0 keeps its levels in files of their own; only the fixed header is here.
    readFixedHeader(file, info);
  }
  return info;
}

const char* contentName(BlpContent content) {
  switch (content) {
    case BlpContent::Jpeg:
      return "JPEG";
    case BlpContent::Paletted:
      return "paletted";
    case BlpContent::Dxt:
      return "DXT";
    case BlpContent::Raw:
      return "raw";
    case BlpContent::Unknown:
      break;
  }
  return "unknown";
}

const char* faultName(BlpFault fault) {
  switch (fault) {
    case BlpFault::ShortHeader:
      return "short-header";
    case BlpFault::OtherVersion:
      return "other-version";
    case BlpFault::BadDimensions:
      return "bad-dimensions";
    case BlpFault::BadAlphaBits:
      return "bad-alpha-bits";
    case BlpFault::SharedHeaderTooLong:
      return "shared-header-too-long";
    case BlpFault::SharedHeaderOutside:
      return "shared-header-outside";
    case BlpFault::LevelOutside:
      return "level-outside";
    case BlpFault::LevelMissing:
      return "level-missing";
    case BlpFault::LevelUndecodable:
      return "level-undecodable";
  }
  return "unknown";
}

}  // namespace kelvaro::blp
