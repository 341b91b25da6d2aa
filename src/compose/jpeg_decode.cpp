// libjpeg reports fatal errors through error_exit, which must not return, and
// the data's faults through warnings. Both longjmp back to a setjmp in a small
// C-style function whose frame holds no object with a destructor; the state
// lives in a struct the C++ caller owns and frees.
#include "compose/jpeg_decode.h"

#include <QTransform>
#include <algorithm>
#include <array>
#include <csetjmp>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// jpeglib.h needs FILE first, and jerror.h needs jpeglib.h's types.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "compose/row_sink.h"

namespace kelvaro::compose {
namespace {

using runtime::ImportError;

constexpr std::size_t kInputBufferBytes = 64 * 1024;
constexpr int kExifMarker = JPEG_APP0 + 1;

enum Verdict : int { kSound = 0, kEndsEarly, kCorrupt, kNoMemory, kFailed };

struct ErrorTrap {
  jpeg_error_mgr mgr;  // first member: cinfo->err points here
  std::jmp_buf jump;
  int verdict;
};

struct DeviceSource {
  jpeg_source_mgr pub;  // first member: cinfo->src points here
  QIODevice* device;
  JOCTET buffer[kInputBufferBytes];
};

struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorTrap trap;
  DeviceSource source;
};

[[noreturn]] void stop(j_common_ptr cinfo, int verdict) {
  auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
  trap->verdict = verdict;
  std::longjmp(trap->jump, 1);
}

[[noreturn]] void trapError(j_common_ptr cinfo) {
  const int code = cinfo->err->msg_code;
  stop(cinfo, code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? kNoMemory : kFailed);
}

// libjpeg warns and goes on, padding what is missing with grey; a warning
// about the picture's data stops the decoding instead. Warnings about
// metadata (an unknown JFIF version, a bad ICC marker) are let pass.
void trapWarning(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
      stop(cinfo, kEndsEarly);
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
      stop(cinfo, kCorrupt);
    default:
      break;
  }
}

void silence(j_common_ptr) {}

void initSource(j_decompress_ptr) {}

// At the end of the data the warning above stops the decoding; the fake end
// marker is what libjpeg asks for should it go on regardless.
boolean fillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<DeviceSource*>(cinfo->src);
  const qint64 got = source->device->read(reinterpret_cast<char*>(source->buffer),
                                          static_cast<qint64>(kInputBufferBytes));
  source->pub.next_input_byte = source->buffer;
  if (got <= 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    source->pub.bytes_in_buffer = 2;
  } else {
    source->pub.bytes_in_buffer = static_cast<std::size_t>(got);
  }
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  auto* source = reinterpret_cast<DeviceSource*>(cinfo->src);
  if (count <= 0) return;
  const auto wanted = static_cast<std::size_t>(count);
  if (wanted <= source->pub.bytes_in_buffer) {
    source->pub.next_input_byte += wanted;
    source->pub.bytes_in_buffer -= wanted;
    return;
  }
  const auto rest = static_cast<qint64>(wanted - source->pub.bytes_in_buffer);
  source->pub.bytes_in_buffer = 0;
  if (source->device->skip(rest) < rest) fillInput(cinfo);  // reports the early end
}

void termSource(j_decompress_ptr) {}

void prepare(DecodeState* s, QIODevice* device) {
  s->cinfo.err = jpeg_std_error(&s->trap.mgr);
  s->trap.mgr.error_exit = trapError;
  s->trap.mgr.emit_message = trapWarning;
  s->trap.mgr.output_message = silence;
  s->trap.verdict = kSound;
  s->source.pub.init_source = initSource;
  s->source.pub.fill_input_buffer = fillInput;
  s->source.pub.skip_input_data = skipInput;
  s->source.pub.resync_to_restart = jpeg_resync_to_restart;
  s->source.pub.term_source = termSource;
  s->source.pub.bytes_in_buffer = 0;
  s->source.pub.next_input_byte = nullptr;
  s->source.device = device;
}

// Each returns kSound or the verdict of the error that stopped it. Only C
// objects live in these frames.
int readHeader(DecodeState* s) {
  if (setjmp(s->trap.jump)) return s->trap.verdict;
  jpeg_create_decompress(&s->cinfo);
  s->cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
  s->cinfo.src = &s->source.pub;
  jpeg_save_markers(&s->cinfo, kExifMarker, 0xFFFF);
  jpeg_read_header(&s->cinfo, TRUE);
  return kSound;
}

int startDecoding(DecodeState* s, unsigned reduction) {
  if (setjmp(s->trap.jump)) return s->trap.verdict;
  s->cinfo.scale_num = 1;
  s->cinfo.scale_denom = reduction;
  jpeg_start_decompress(&s->cinfo);
  return kSound;
}

int readRow(DecodeState* s, JSAMPROW row) {
  if (setjmp(s->trap.jump)) return s->trap.verdict;
  jpeg_read_scanlines(&s->cinfo, &row, 1);
  return kSound;
}

int finishDecoding(DecodeState* s) {
  if (setjmp(s->trap.jump)) return s->trap.verdict;
  jpeg_finish_decompress(&s->cinfo);
  return kSound;
}

ImportError importErrorOf(int verdict) {
  switch (verdict) {
    case kEndsEarly:
      return ImportError::TruncatedData;
    case kNoMemory:
      return ImportError::NeedsTooMuchMemory;
    default:
      return ImportError::DecodeFailed;
  }
}

// The decoder state, destroyed with the object however decoding ended.
class Decoder {
 public:
  explicit Decoder(QIODevice& device) : state_(std::make_unique<DecodeState>()) {
    prepare(state_.get(), &device);
  }
  ~Decoder() { jpeg_destroy_decompress(&state_->cinfo); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  DecodeState* state() { return state_.get(); }
  jpeg_decompress_struct& info() { return state_->cinfo; }

 private:
  std::unique_ptr<DecodeState> state_;
};

// --- EXIF orientation -------------------------------------------------------

// A reader of the TIFF structure inside an EXIF block, in its byte order.
class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian)
      : tiff_(tiff), bigEndian_(bigEndian) {}
  std::optional<std::uint32_t> read(std::size_t at, int bytes) const {
    if (at > tiff_.size() || tiff_.size() - at < std::size_t(bytes)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint32_t byte = tiff_[at + std::size_t(bigEndian_ ? i : bytes - 1 - i)];
      value = value << 8 | byte;
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> tiff_;
  bool bigEndian_;
};

// The orientation tag of IFD0 (a SHORT, 1..8), if the block holds one.
std::optional<int> orientationIn(std::span<const std::uint8_t> exif) {
  constexpr std::array<std::uint8_t, 6> kExifHeader{'E', 'x', 'i', 'f', 0, 0};
  constexpr std::uint32_t kOrientationTag = 0x0112;
  constexpr std::uint32_t kShortType = 3;
  constexpr std::size_t kEntryBytes = 12;
  if (exif.size() < kExifHeader.size() + 8 ||
      !std::equal(kExifHeader.begin(), kExifHeader.end(), exif.begin()))
    return std::nullopt;
  const auto tiff = exif.subspan(kExifHeader.size());
  if (tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M')) return std::nullopt;
  const TiffReader reader(tiff, tiff[0] == 'M');
  if (reader.read(2, 2) != 42u) return std::nullopt;
  const auto ifd = reader.read(4, 4);
  const auto entries = ifd ? reader.read(*ifd, 2) : std::nullopt;
  if (!entries) return std::nullopt;
  for (std::uint32_t i = 0; i < *entries; ++i) {
    const std::size_t entry = *ifd + 2 + i * kEntryBytes;
    if (reader.read(entry, 2) != kOrientationTag) continue;
    const auto value = reader.read(entry + 8, 2);
    if (reader.read(entry + 2, 2) != kShortType || reader.read(entry + 4, 4) != 1u || !value ||
        *value < 1 || *value > 8)
      return std::nullopt;
    return static_cast<int>(*value);
  }
  return std::nullopt;
}

int orientationOf(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    if (marker->marker != kExifMarker) continue;
    if (auto found = orientationIn({marker->data, marker->data_length})) return *found;
  }
  return 1;
}

// Orientations 5 to 8 turn the picture a quarter.
bool turnsQuarter(int orientation) {
  return orientation >= 5;
}

QSize turned(QSize size, int orientation) {
  return turnsQuarter(orientation) ? size.transposed() : size;
}

// The stored picture as it is shown: mirrored or flipped first, then turned,
// as Qt's reader applies an EXIF orientation.
QImage orient(QImage image, int orientation) {
  const bool mirror = orientation == 2 || orientation == 3 || orientation == 7;
  const bool flip = orientation == 3 || orientation == 4 || orientation == 5;
  if (orientation == 8) return image.transformed(QTransform().rotate(270));
  if (mirror || flip) image = image.mirrored(mirror, flip);
  if (orientation >= 5) image = image.transformed(QTransform().rotate(90));
  return image;
}

// --- decoding ----------------------------------------------------------------

// The largest DCT reduction (1/1, 1/2, 1/4 or 1/8) whose output still covers
// `kept` on both sides; libjpeg rounds the scaled sides up.
unsigned reductionFor(QSize stored, QSize kept) {
  auto scaledCovers = [&](unsigned denominator) {
    const auto d = static_cast<int>(denominator);
    return (stored.width() + d - 1) / d >= kept.width() &&
           (stored.height() + d - 1) / d >= kept.height();
  };
  for (unsigned denominator : {8u, 4u, 2u}) {
    if (scaledCovers(denominator)) return denominator;
  }
  return 1;
}

// One decoded row as pixels: grey, RGB, or CMYK as Qt converts it.
void toPixels(const JSAMPLE* samples, int components, std::span<QRgb> pixels) {
  for (std::size_t x = 0; x < pixels.size(); ++x) {
    const JSAMPLE* s = samples + x * std::size_t(components);
    if (components == 1) {
      pixels[x] = qRgb(s[0], s[0], s[0]);
    } else if (components == 3) {
      pixels[x] = qRgb(s[0], s[1], s[2]);
    } else {
      const int k = s[3];
      pixels[x] = qRgb(k * s[0] / 255, k * s[1] / 255, k * s[2] / 255);
    }
  }
}

}  // namespace

QSize JpegHeader::shown() const {
  return turned(stored, orientation);
}

Result<JpegHeader, ImportError> readJpegHeader(QIODevice& device) {
  Decoder decoder(device);
  const int verdict = readHeader(decoder.state());
  if (verdict == kNoMemory) return fail(ImportError::NeedsTooMuchMemory);
  if (verdict != kSound) return fail(ImportError::BadHeader);
  const jpeg_decompress_struct& info = decoder.info();
  return JpegHeader{QSize(int(info.image_width), int(info.image_height)), orientationOf(info)};
}

Result<QImage, ImportError> decodeJpeg(QIODevice& device, QSize kept) {
  Decoder decoder(device);
  DecodeState* s = decoder.state();
  if (int verdict = readHeader(s); verdict != kSound) return fail(importErrorOf(verdict));
  jpeg_decompress_struct& info = decoder.info();
  const int orientation = orientationOf(info);
  const QSize stored(int(info.image_width), int(info.image_height));
  const QSize keptStored = turned(kept, orientation);
  if (int verdict = startDecoding(s, reductionFor(stored, keptStored)); verdict != kSound)
    return fail(importErrorOf(verdict));
  const int components = info.output_components;
  if (components != 1 && components != 3 && !(components == 4 && info.out_color_space == JCS_CMYK))
    return fail(ImportError::DecodeFailed);

  const QSize decoded(int(info.output_width), int(info.output_height));
  const auto sink = makeRowSink(decoded, keptStored);
  if (!sink) return fail(ImportError::NeedsTooMuchMemory);
  std::vector<JSAMPLE> samples(std::size_t(decoded.width()) * std::size_t(components));
  std::vector<QRgb> pixels(std::size_t(decoded.width()));
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    if (int verdict = readRow(s, samples.data()); verdict != kSound)
      return fail(importErrorOf(verdict));
    toPixels(samples.data(), components, pixels);
    sink->addPixels(y, pixels.data(), decoded.width());
  }
  if (int verdict = finishDecoding(s); verdict != kSound) return fail(importErrorOf(verdict));
  return orient(sink->take(), orientation);
}

}  // namespace kelvaro::compose
